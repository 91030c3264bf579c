#include "InventoryLock.h"

#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "ErrorLine.h"
#include "LockFile.h"

namespace tessaro {

InventoryLock::InventoryLock()
{
    std::string reasons;
    for (const char* folder : lock_folders) {
        const std::filesystem::path file = std::filesystem::path(folder) / lock_file_name;
        std::string error;
        const int fd = open_lock_file(file, error);
        if (fd >= 0 && lock_exclusively(fd, error)) {
            handle_ = fd;
            place_ = file.string();
            return;
        }
        if (fd >= 0) ::close(fd);
        reasons += (reasons.empty() ? "" : "; ") + error;
    }
    static std::once_flag told;
    std::call_once(
        told, [&reasons] { write_error_line("no inventory lock could be taken, going on without it: " + reasons); });
}

InventoryLock::~InventoryLock()
{
    // Closing the only descriptor of the open file releases its flock.
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

}  // namespace tessaro
