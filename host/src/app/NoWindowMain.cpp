// The entry of a build without a window backend: the command line alone.
#include "ErrorLine.h"
#include "ExitStatus.h"
#include "LoadedLibrary.h"
#include "ResourceFolder.h"
#include "RunCommandLine.h"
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
    tessaro::write_error_line("this build has no window; 'fenwir-tessaro --list' lists the units");
    tessaro::end_process_now(tessaro::exit_no_window);
}
