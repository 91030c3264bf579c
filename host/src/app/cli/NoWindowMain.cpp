// The entry of a build without a window backend: the command line alone.
#include <string>

#include "ErrorLine.h"
#include "LoadedLibrary.h"
#include "ResourceFolder.h"
#include "RunCommandLine.h"
#include "SharedFacts.h"

int main(int argc, char** argv)
{
    // Before anything else runs, while the working folder is still the one we started in; the
    // one look for it.
    const auto resource_folder = tessaro::program_resource_folder();
    tessaro::use_utf8_console_output();
    if (const auto status = tessaro::run_command_line(argc, argv, resource_folder)) {
        tessaro::end_process_now(*status);
    }
    // The status of a window that cannot start.
    tessaro::write_error_line("this build has no window; '" + std::string(tessaro::config::executable_name) +
                              " --list' lists the units");
    tessaro::end_process_now(101);
}
