#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "InventoryLock.h"
#include "navro/report.h"

namespace tessaro {

// How an inventory takes the inventory lock (InventoryLock).
struct LockRequest {
    InventoryLockPlace place;
    std::optional<std::chrono::milliseconds> timeout;  // none: wait for ever
    std::function<void()> waiting;                     // told once after about a second of waiting
};

// One inventory as the host takes it: the report, and the lock; when the lock was not taken,
// no module was enumerated and the report is empty.
struct TakenInventory {
    navro::InventoryReport report;
    InventoryLockOutcome lock;
};

// The host's one way into the unit access library: `settle` runs, then the inventory lock is
// taken, then the modules are enumerated once and brought up, giving the records device_list
// replies with and the reasons device_diagnostics tells; `observer` hears as each module's
// bring-up begins. One at a time: the inventory schedule sees to it within the process, and
// the lock across processes. Nothing escapes: an exception (only exhausted memory can get out
// of the library) ends the program.
TakenInventory take_inventory(const std::string& resource_path, const std::function<void()>& settle,
                              const navro::ProgressObserver& observer, const LockRequest& lock) noexcept;

}  // namespace tessaro
