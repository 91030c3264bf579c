/*
 * Fills closed descriptors among 0 to 2, so files opened later cannot land there, and ignores
 * SIGPIPE, so writing to a closed pipe fails with EPIPE instead of ending the process.
 */
#include "StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace tessaro {

void guard_standard_streams()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        // open gives the lowest free number: this one.
        const int guard = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (guard != fd && guard >= 0) ::close(guard);
    }
}

void report_broken_pipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace tessaro
