#include "Inventory.h"

namespace tessaro {

TakenInventory take_inventory(const std::string& resource_path, const std::function<void()>& settle,
                              const navro::ProgressObserver& observer, const LockRequest& request) noexcept
{
    // Not held while settling: the start-up inventory settles until the page first asks, and
    // another process's inventory may run meanwhile.
    settle();
    const InventoryLock lock(request.place, request.timeout, request.waiting);
    if (!lock.held()) return {{}, lock.outcome()};
    const auto settled = [] {};  // above, outside the lock
    return {navro::get_inventory_report(resource_path, settled, observer), lock.outcome()};
}

}  // namespace tessaro
