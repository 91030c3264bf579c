#pragma once

#include <filesystem>
#include <optional>

namespace tessaro {

// Carries out what the command line asks before any window: --help, --version, --list and a
// wrong option. Returns the exit status when the command line asked for one of those, nothing
// when the program is to open its window. Loads neither GTK nor WebKit. `resource_folder` is
// the program's (program_resource_folder), which --list lists with.
std::optional<int> run_command_line(int argc, char** argv, const std::optional<std::filesystem::path>& resource_folder);

}  // namespace tessaro
