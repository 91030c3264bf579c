#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "InventorySchedule.h"
#include "Shell.h"

namespace tessaro {

// Raised in the page as each module of an inventory the page waits for begins to come up.
inline constexpr std::string_view progress_event = "inventory-progress";

// {"fpga_serial", "inventory", "module", "modules"}: the page shows the module being brought up
// and drops word of an inventory older than one it has heard of.
nlohmann::json progress_json(const InventoryProgress& told);

// From now on raises progress_event in the page for the schedule's inventories.
void raise_progress(InventorySchedule& schedule, PageEventRaiser raise);

}  // namespace tessaro
