/*
 * Passes an inventory straight to the navro library; being noexcept, it ends the program if an
 * exception escapes.
 */
#include "Inventory.h"

namespace tessaro {

navro::InventoryReport take_inventory(const std::string& resource_path, const std::function<void()>& settle,
                                      const navro::ProgressObserver& observer) noexcept
{
    return navro::get_inventory_report(resource_path, settle, observer);
}

}  // namespace tessaro
