#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "InventoryLock.h"
#include "SharedFacts.h"

namespace tessaro {

// The build folder's own lock file, beside the program the build made there (the build makes it).
inline const std::string build_folder_lock_file = std::string(config::inventory_lock_name) + ".lock";

// The inventory lock the program takes: its build folder's own when it runs from the build
// folder of a build with tests or benchmarks (`resource_folder` is then that folder), else the
// machine's.
InventoryLockPlace inventory_lock_place(const std::optional<std::filesystem::path>& resource_folder);

}  // namespace tessaro
