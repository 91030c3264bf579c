#include "LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessaro {

int open_lock_file(const std::filesystem::path& file, std::string& error)
{
    // O_NONBLOCK: opening a FIFO planted there must not wait for a writer.
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    // A few tries: another process may make the file between our two opens.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(file.c_str(), flags);
        bool created = false;
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(file.c_str(), flags | O_CREAT | O_EXCL, 0644);
            if (fd < 0 && errno == EEXIST) continue;
            created = fd >= 0;
        }
        if (fd < 0) {
            error = file.string() + ": " + std::strerror(errno);
            return -1;
        }
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1) {
            ::close(fd);
            error = file.string() + ": not a plain file";
            return -1;
        }
        // Every user locks it read-only, whatever umask its maker ran with.
        if (created) ::fchmod(fd, 0644);
        return fd;
    }
    error = file.string() + ": made and removed while being opened";
    return -1;
}

bool lock_exclusively(int fd, std::string& error)
{
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace tessaro
