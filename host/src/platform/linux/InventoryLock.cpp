/*
 * Holds the inventory lock as an flock on a file that open_lock_file has checked and
 * lock_exclusively has waited for. The constructor reports failure through outcome_ instead of
 * throwing, so callers must ask held() before they enumerate.
 */
#include "InventoryLock.h"

#include <unistd.h>

#include <cerrno>

#include "LockFile.h"

namespace tessaro {

InventoryLockPlace machine_inventory_lock()
{
    return {machine_lock_file, false};
}

InventoryLock::InventoryLock(const InventoryLockPlace& place, std::optional<std::chrono::milliseconds> timeout,
                             const std::function<void()>& waiting)
{
    using State = InventoryLockOutcome::State;
    outcome_.place = place;
    std::string error;
    const int fd = open_lock_file(place.name, error);
    if (fd < 0) {
        outcome_.state = State::refused;
        // Relies on open_lock_file setting errno again after it builds its message; a call placed
        // in between could change it.
        outcome_.missing = errno == ENOENT;
        outcome_.problem = error;
        return;
    }
    switch (lock_exclusively(fd, timeout, waiting, error)) {
        case LockWait::taken:
            // Only this path keeps the descriptor for the destructor; the others close it below
            // and leave handle_ at -1.
            handle_ = fd;
            return;
        case LockWait::timed_out:
            outcome_.state = State::timed_out;
            outcome_.problem = place.name + ": still held by another inventory";
            break;
        case LockWait::failed:
            outcome_.state = State::refused;
            outcome_.problem = place.name + ": " + error;
            break;
    }
    ::close(fd);
}

InventoryLock::~InventoryLock()
{
    // Closing the only descriptor of the open file releases its flock.
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

}  // namespace tessaro
