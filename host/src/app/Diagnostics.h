#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BusFacts.h"
#include "FrontPanelLibrary.h"
#include "InventoryLock.h"
#include "ResourceFolder.h"
#include "navro/report.h"

namespace tessaro {

// Whether the FPGA file is there to load.
enum class FpgaFileState {
    present,
    missing,  // a folder of that name counts as missing
    empty,
    unreadable,              // there, but this process may not read it
    resources_not_a_folder,  // "resources" is there, but not as a folder
};

struct FpgaFileFacts {
    std::optional<std::string> folder;  // the folder it is read from; none without a resource folder
    FpgaFileState state = FpgaFileState::missing;
    bool stand_in = false;  // the development stand-in, not NAVRO's

    bool operator==(const FpgaFileFacts&) const = default;
};

// Why attached modules are not in the device_list reply: one inventory's failures and the
// facts around it.
struct DiagnosticsReport {
    std::vector<navro::Failure> failures;
    std::vector<navro::OtherModule> others;
    std::size_t units = 0;  // records, placeholders of failed modules included
    std::optional<BusFacts> bus;
    FpgaFileFacts fpga_file;
    std::optional<FrontPanelLibrary> frontpanel;
    // Why there is no resource folder, when there is none (and so no inventory).
    std::optional<MissingResources> missing_resources;
    // The inventory lock as the inventory found it; none when no inventory ran. When it was not
    // taken, no module was looked at.
    std::optional<InventoryLockOutcome> lock;
};

// The report of `inventory`, with the FPGA file looked at in `resource_path` (the folder the
// inventory read it from; none when the program has no resource folder, and so no inventory
// ever runs) and the FrontPanel library this process loaded.
DiagnosticsReport diagnostics_report(const navro::InventoryReport& inventory,
                                     const std::optional<std::string>& resource_path, std::optional<BusFacts> bus,
                                     std::optional<MissingResources> missing_resources = std::nullopt);

// Who reads the advice: the window has a refresh button, the terminal runs the listing again.
enum class Audience { window, terminal };

// The device_diagnostics reply. Members in byte order of their keys, like the device_list reply:
//   {"advice": what `audience` is told (advice_json),
//    "bus": null | {"devices": [{"accessible", "devnode", "serial"}], "source"},
//    "failures": [{"fpga_serial", "frontpanel_code": FrontPanel's result or null, "message", "step"}],
//    "fpga_file": {"folder": text | null, "name", "stand_in": bool,
//                  "state": "present" | "missing" | "empty" | "unreadable"},
//        stand_in: the file is the development stand-in, not NAVRO's
//    "frontpanel": the FrontPanel library in use (frontpanel_library_json),
//    "lock": null | {"place", "problem": text | null, "scope": "machine" | "build_folder",
//             "state": "taken" | "refused" | "timed_out"},
//    "other_modules": [{"fpga_serial", "model"}],
//    "units": number of records}
nlohmann::json diagnostics_json(const DiagnosticsReport& report, Audience audience);

}  // namespace tessaro
