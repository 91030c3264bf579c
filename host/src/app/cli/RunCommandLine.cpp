#include "RunCommandLine.h"

#include <algorithm>
#include <cstdlib>

#include "CommandLine.h"
#include "ErrorLine.h"
#include "FrontPanelLibrary.h"
#include "InventoryLockPlace.h"
#include "ListOption.h"
#include "StandardOutput.h"
#include "StandardStreams.h"
#include "TerminalText.h"

namespace tessaro {

std::optional<int> run_command_line(int argc, char** argv, const std::optional<std::filesystem::path>& resource_folder)
{
    const CommandLine command_line =
        parse_command_line({argv + std::min(argc, 1), static_cast<std::size_t>(std::max(argc - 1, 0))});
    if (!command_line.error.empty()) {
        write_error_line(terminal_text(command_line.error));
        return exit_usage;
    }
    if (command_line.action == CommandLine::Action::window) return std::nullopt;
    report_broken_pipes();
    switch (command_line.action) {
        case CommandLine::Action::help:
            return write_output(usage_text(), EXIT_SUCCESS);
        case CommandLine::Action::version:
            return write_output(version_text(loaded_frontpanel_library(), inventory_lock_place(resource_folder)),
                                EXIT_SUCCESS);
        case CommandLine::Action::list:
            return list_units(resource_folder, command_line.json, command_line.timeout);
        case CommandLine::Action::window:
            break;
    }
    return std::nullopt;
}

}  // namespace tessaro
