/*
 * Chooses which lock file an inventory takes; without TESSARO_BUILD_FOLDER defined, the folder is
 * ignored.
 */
#include "InventoryLockPlace.h"

#include <system_error>

#include "Utf8.h"

namespace tessaro {

InventoryLockPlace inventory_lock_place([[maybe_unused]] const std::optional<std::filesystem::path>& resource_folder)
{
#ifdef TESSARO_BUILD_FOLDER
    std::error_code error;
    // Compares the folders themselves, not their spelling; an error counts as no match.
    if (resource_folder && std::filesystem::equivalent(*resource_folder, TESSARO_BUILD_FOLDER, error)) {
        return {utf8_of_path(*resource_folder / build_folder_lock_file), true};
    }
#endif
    return machine_inventory_lock();
}

}  // namespace tessaro
