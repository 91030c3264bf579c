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

// The lines told under the table: the text of each line of advice, in the window's order.
std::vector<std::string> diagnostics_lines(const std::vector<AdviceLine>& advice);

// --list --json's document: {"diagnostics": the device_diagnostics report, "units": the
// device_list reply}.
nlohmann::json listing_json(const Records& records, const nlohmann::json& diagnostics);

// 0 when every attached module of the units' model was identified, none attached included;
// 1 when one could not be brought up, or when there was no resources folder to look with.
int listing_status(bool resource_folder_found, const navro::InventoryReport& report);

}  // namespace tessaro
