/*
 * Runs inventories behind one process-wide mutex, so a second caller blocks until the first
 * returns.
 */
#include "Inventory.h"

#include <mutex>

namespace tessaro {

navro::InventoryReport take_inventory(const std::string& resource_path) noexcept
{
    static std::mutex one_at_a_time;
    const std::lock_guard lock(one_at_a_time);
    return navro::get_inventory_report(resource_path);
}

}  // namespace tessaro
