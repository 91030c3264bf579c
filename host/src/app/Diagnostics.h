#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "BusFacts.h"
#include "InventoryLock.h"
#include "navro/report.h"

namespace tessaro {

// The device_diagnostics reply: why attached modules are not in the device_list reply. Members
// in byte order of their keys, like the device_list reply:
//   {"advice": what the user is told, worked out from the rest (advice_json),
//    "bus": null | {"devices": [{"accessible", "devnode", "serial"}], "source"},
//    "failures": [{"fpga_serial", "frontpanel_code": FrontPanel's result or null, "message", "step"}],
//    "fpga_file": {"folder": text | null, "name", "stand_in": bool,
//                  "state": "present" | "missing" | "empty" | "unreadable"},
//        stand_in: the file is the development stand-in, not NAVRO's
//    "frontpanel": the FrontPanel library in use (frontpanel_library_json),
//    "lock": null (no inventory tried it) | {"place", "problem": text | null,
//             "scope": "machine" | "build_folder", "state": "taken" | "refused" | "timed_out"},
//    "other_modules": [{"fpga_serial", "model"}],
//    "units": number of records}
// resource_path is the folder the inventory read the FPGA file from; none when the program has
// no resource folder, and so no inventory ever runs. `lock` is the inventory lock as the inventory
// found it; when it was not taken, the report is empty and the advice tells only of the lock.
nlohmann::json diagnostics_json(const navro::InventoryReport& report, const std::optional<std::string>& resource_path,
                                const std::optional<BusFacts>& bus,
                                const std::optional<InventoryLockOutcome>& lock = std::nullopt);

}  // namespace tessaro
