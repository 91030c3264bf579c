#pragma once

// The tests' own inventory lock, as a build folder has its own: a file in a folder of this
// process, made as the build makes the build folder's.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Inventory.h"

namespace testlock {

inline tessaro::LockRequest lock_request()
{
    static const std::string file = [] {
        const auto folder = std::filesystem::temp_directory_path() / ("tessaro-lock-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const auto path = folder / "inventory.lock";
        std::ofstream{path};
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
        return path.string();
    }();
    return {{file, true}, std::nullopt, {}};
}

// take_inventory under the tests' lock, as the schedule calls it.
inline tessaro::TakenInventory take_inventory(const std::string& resource_path, const std::function<void()>& settle,
                                              const navro::ProgressObserver& observer)
{
    return tessaro::take_inventory(resource_path, settle, observer, lock_request());
}

}  // namespace testlock
