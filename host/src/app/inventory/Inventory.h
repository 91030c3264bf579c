#pragma once

#include <functional>
#include <string>

#include "navro/report.h"

namespace tessaro {

// The host's one way into the unit access library: `settle` runs, then the modules are
// enumerated once and brought up, giving the records device_list replies with and the reasons
// device_diagnostics tells; `observer` hears as each module's bring-up begins. One at a time:
// the inventory schedule sees to it within the process, and the machine's inventory lock,
// taken once `settle` has returned, across processes. Nothing escapes: an exception (only
// exhausted memory can get out of the library) ends the program.
navro::InventoryReport take_inventory(const std::string& resource_path, const std::function<void()>& settle,
                                      const navro::ProgressObserver& observer = {}) noexcept;

}  // namespace tessaro
