/*
 * Opens a lock file that must already exist, and waits for an exclusive flock on it. The type,
 * link, owner and mode checks use fstat on the open descriptor, so they describe the very file
 * that will be locked, even if its path is replaced meanwhile. The caller owns the descriptor
 * returned and closes it, also when locking fails.
 */
#include "LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace tessaro {

int open_lock_file(const std::filesystem::path& file, std::string& error)
{
    // O_NONBLOCK: opening a FIFO planted there must not wait for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // Saved because building the message may change errno, which the caller reads to tell a
        // missing file from other failures.
        const int cause = errno;
        error = file.string() + ": " + std::strerror(cause);
        errno = cause;
        return -1;
    }
    // Closes the descriptor on each refusal after the open. EPERM replaces the earlier errno, so a
    // refused file is not taken for a missing one.
    const auto refuse = [&](const std::string& why) {
        ::close(fd);
        error = file.string() + ": " + why;
        errno = EPERM;
        return -1;
    };
    struct stat status = {};
    if (::fstat(fd, &status) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(status.st_mode)) return refuse("not a plain file");
    if (status.st_nlink != 1) return refuse("a hard link, with other names");
    struct stat folder = {};
    const std::filesystem::path parent = file.parent_path().empty() ? "." : file.parent_path();
    if (::stat(parent.c_str(), &folder) != 0) return refuse(std::strerror(errno));
    if (status.st_uid != 0 && status.st_uid != folder.st_uid) {
        return refuse("owned by user " + std::to_string(status.st_uid) + ", not by root" +
                      (folder.st_uid != 0 ? " or the owner of its folder" : ""));
    }
    // Any group or other write bit refuses the file: 0644 passes, 0664 does not.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        return refuse(std::string("writable by other users (mode ") + mode + ")");
    }
    return fd;
}

LockWait lock_exclusively(int fd, std::optional<std::chrono::milliseconds> timeout,
                          const std::function<void()>& waiting, std::string& error)
{
    using namespace std::chrono_literals;
    // flock has no timed wait: a try every 50 ms, a small cost beside an inventory's seconds.
    const auto start = std::chrono::steady_clock::now();
    bool told = false;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockWait::taken;
        // A signal interrupted the try, so it is repeated at once, without a pause.
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            error = std::strerror(errno);
            return LockWait::failed;
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        // Checked after a try, so a timeout of zero still makes one attempt.
        if (timeout && waited >= *timeout) return LockWait::timed_out;
        if (!told && waited >= 1s) {
            told = true;
            if (waiting) waiting();
        }
        auto pause = std::chrono::duration_cast<std::chrono::steady_clock::duration>(50ms);
        // Shortens the last pause to what is left: with a timeout of 120 ms, the tries come at
        // about 0, 50, 100 and 120 ms.
        if (timeout) pause = std::min(pause, *timeout - waited);
        std::this_thread::sleep_for(pause);
    }
}

}  // namespace tessaro
