#include "Inventory.h"

#include <optional>

#include "InventoryLock.h"

namespace tessaro {

navro::InventoryReport take_inventory(const std::string& resource_path, const std::function<void()>& settle,
                                      const navro::ProgressObserver& observer) noexcept
{
    // Not held while settling: the start-up inventory settles until the page first asks, and
    // another process's inventory may run meanwhile.
    std::optional<InventoryLock> lock;
    return navro::get_inventory_report(
        resource_path,
        [&] {
            settle();
            lock.emplace();
        },
        observer);
}

}  // namespace tessaro
