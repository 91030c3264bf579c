/*
 * Writes text through stdio and turns the outcome into an exit status; the flush matters because
 * fwrite can succeed into the buffer before the real write fails.
 */
#include "StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "ErrorLine.h"
#include "ExitStatus.h"

namespace tessaro {

int write_output(std::string_view text, int status)
{
    // Cleared so that an earlier call's error is not reported as this one's.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (written) return status;
    const int error = errno;
    if (error == EPIPE) return status;
    write_error_line("cannot write to standard output: " +
                     std::string(error != 0 ? std::strerror(error) : "the write failed"));
    return exit_output;
}

}  // namespace tessaro
