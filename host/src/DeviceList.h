#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PageCall.h"
#include "navro/NAVROInfo.h"

namespace tessaro {

using Inventory = std::function<std::vector<navro::NAVROInfo>(const std::string& resource_path)>;

// The reply form of the records: one object per record, in order, members keyed by field name.
nlohmann::json navro_info_json(const std::vector<navro::NAVROInfo>& records);

// The device_list command: the inventory of the `resources` folder inside the resource
// folder. Without a resource folder the answer is [] and the inventory is not asked.
Reply device_list(const std::optional<std::filesystem::path>& resource_folder, const Inventory& inventory);

}  // namespace tessaro
