#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PageCall.h"
#include "navro/NAVROInfo.h"
#include "navro/report.h"

namespace tessaro {

// One inventory: the records the reply gives and, for device_diagnostics, the reasons behind them.
using Inventory = std::function<navro::InventoryReport(const std::string& resource_path)>;

// Hears the whole report of each inventory device_list runs, with the path it was taken from.
using ReportSink = std::function<void(const navro::InventoryReport& report, const std::string& resource_path)>;

// The reply form of the records: one object per record, in order, members keyed by field name.
nlohmann::json navro_info_json(const std::vector<navro::NAVROInfo>& records);

// The device_list command: the inventory of the `resources` folder inside the resource
// folder, replying with its records only. Without a resource folder the answer is [] and the
// inventory is not asked (nor the sink told).
Reply device_list(const std::optional<std::filesystem::path>& resource_folder, const Inventory& inventory,
                  const ReportSink& sink = {});

}  // namespace tessaro
