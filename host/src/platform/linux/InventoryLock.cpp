#include "InventoryLock.h"

#include <unistd.h>

#include <filesystem>
#include <mutex>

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
    std::call_once(told, [&reasons] {
        // One write, as every error line of the program's: lines of other threads stay whole.
        const std::string line =
            "fenwir-tessaro: no inventory lock could be taken, going on without it: " + reasons + "\n";
        [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.data(), line.size());
    });
}

InventoryLock::~InventoryLock()
{
    // Closing the only descriptor of the open file releases its flock.
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

}  // namespace tessaro
