#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Advice.h"
#include "RecordsJson.h"
#include "navro/report.h"

namespace tessaro {

// The identified units as a table with the window's columns, one row per unit in order;
// placeholders of modules that did not come up are left out, as the window leaves them out
// (the lines under the table tell of them). "No NAVRO detected." when no unit is left.
std::string unit_table(const Records& records);

// The lines told under the table: the text of each line of advice, in the window's order, each
// shown as terminal_text.
std::vector<std::string> diagnostics_lines(const std::vector<AdviceLine>& advice);

// The first line of the text listing when the units are the FrontPanel simulator's.
inline constexpr const char* simulated_line =
    "Simulated units: the FrontPanel library in use is the simulator, not the vendor's.";

// The text listing: the simulated line when `simulated`, the table, then the diagnostics lines
// after a blank line; every line shown as terminal_text.
std::string listing_text(const Records& records, const std::vector<AdviceLine>& advice, bool simulated);

// The version of --list --json's document; a change that breaks a reader raises it.
inline constexpr int listing_format = 1;

// --list --json's document: {"diagnostics": the device_diagnostics report, "format":
// listing_format, "simulated": whether FrontPanel is the simulator, "units": the device_list
// reply}. packaging/fenwir-tessaro-list.schema.json describes it.
nlohmann::json listing_json(const Records& records, const nlohmann::json& diagnostics, bool simulated);

// A JSON document as a terminal may be shown it, one line after another: device text that is not
// UTF-8 replaced, every control character and bidi control in a string escaped (terminal_text).
std::string json_text(const nlohmann::json& document);

// The exit status of a listing with this diagnostics report (ExitStatus.h):
// - exit_installation: no resources folder, no FrontPanel library, an FPGA file that is not there
//   to load or is the development stand-in beside the vendor's FrontPanel, or an inventory lock
//   refused;
// - exit_lock_timeout: the lock was still held when the wait ran out;
// - exit_not_listed: a module did not come up, a device on the bus is denied to this user, or
//   the bus has more devices than FrontPanel enumerated;
// - exit_listed otherwise. Modules of other boards count as enumerated, never as failures.
int listing_status(const DiagnosticsReport& report);

}  // namespace tessaro
