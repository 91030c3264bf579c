#pragma once

#include <optional>
#include <span>
#include <string>

#include "FrontPanelLibrary.h"

namespace tessaro {

// What the program was asked to do, read before anything else is loaded.
struct CommandLine {
    enum class Action { window, help, version, list };
    Action action = Action::window;
    bool json = false;  // --list prints one JSON document instead of the table
    // A wrong option or a stray argument, named in one line; the program then ends with status 2.
    std::string error;
};

// Reads the arguments after the program's name.
CommandLine parse_command_line(std::span<const char* const> arguments);

// --help's text.
std::string usage_text();

// --version's text: the program's name and version, then the FrontPanel library it loaded.
std::string version_text(const std::optional<FrontPanelLibrary>& library);

// Exit statuses of the command line; the window's failure to start is 101.
inline constexpr int exit_listed = 0;
inline constexpr int exit_not_listed = 1;
inline constexpr int exit_usage = 2;

}  // namespace tessaro
