// The entry of a build without a window backend: the command line alone.
#include <string>

#include "Console.h"
#include "ErrorLine.h"
#include "ExitStatus.h"
#include "ListOption.h"
#include "LoadedLibrary.h"
#include "ResourceFolder.h"
#include "RunCommandLine.h"
#include "SharedFacts.h"
#include "StandardStreams.h"

int main(int argc, char** argv)
{
    tessaro::guard_standard_streams();
    // Before anything else runs, while the working folder is still the one we started in; the
    // one look for it.
    const auto resource_folder = tessaro::program_resource_folder();
    tessaro::use_utf8_console_output();
    if (const auto status = tessaro::run_command_line(argc, argv, resource_folder)) {
        tessaro::end_process_now(*status);
    }
    // Started from Explorer, the console is the program's own and closes as it ends: the listing
    // stays on it until Enter, which is all a double-click can ask for.
    if (tessaro::console_is_own()) {
        const int status = tessaro::list_units(resource_folder, false, std::nullopt);
        tessaro::wait_for_enter("\nPress Enter to close this window.");
        tessaro::end_process_now(status);
    }
    // Without options in a console the user typed into: the status of a window that cannot start.
    tessaro::write_error_line("this build has no window; '" + std::string(tessaro::config::executable_name) +
                              " --list' lists the units");
    tessaro::end_process_now(tessaro::exit_no_window);
}
