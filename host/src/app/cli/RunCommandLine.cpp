/*
 * Acts on the parsed command line and maps it to an exit status, or to nothing when the caller
 * should carry on. A parse error is dealt with first, because the action then still has its
 * default value and would look like a request for the window.
 */
#include "RunCommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "CommandLine.h"
#include "ErrorLine.h"
#include "FrontPanelLibrary.h"
#include "ListOption.h"

namespace tessaro {

std::optional<int> run_command_line(int argc, char** argv, const std::optional<std::filesystem::path>& resource_folder)
{
    const CommandLine command_line =
        parse_command_line({argv + std::min(argc, 1), static_cast<std::size_t>(std::max(argc - 1, 0))});
    if (!command_line.error.empty()) {
        write_error_line(command_line.error);
        return exit_usage;
    }
    switch (command_line.action) {
        case CommandLine::Action::help:
            std::cout << usage_text();
            return EXIT_SUCCESS;
        case CommandLine::Action::version:
            std::cout << version_text(loaded_frontpanel_library());
            return EXIT_SUCCESS;
        case CommandLine::Action::list:
            return list_units(resource_folder, command_line.json);
        case CommandLine::Action::window:
            break;
    }
    return std::nullopt;
}

}  // namespace tessaro
