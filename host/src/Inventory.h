#pragma once

#include <string>

#include "navro/report.h"

namespace tessaro {

// The host's one way into the unit access library. Inventories run one at a time, so two
// requests never open the same module at once; each caller still gets its own result: the
// records device_list replies with and the reasons device_diagnostics tells. Nothing escapes:
// an exception (only exhausted memory can get out of the library) ends the program.
navro::InventoryReport take_inventory(const std::string& resource_path) noexcept;

}  // namespace tessaro
