#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "InventorySchedule.h"
#include "PageReply.h"

namespace tessaro {

// Asks for an inventory of the modules whose FPGA file lies in `resource_path`; the answer
// comes to `done`, on any thread.
using RequestInventory = std::function<void(const std::string& resource_path, InventorySchedule::Done done)>;

// The reply form of the records: one object per record, in order, members keyed by field name.
nlohmann::json navro_info_json(const Records& records);

// The folder given to the inventory: `resources` inside the resource folder, as UTF-8 text;
// none when the path is not valid UTF-8.
std::optional<std::string> inventory_path(const std::filesystem::path& resource_folder);

// The device_list command: the inventory of the `resources` folder inside the resource
// folder, replying with its records only. Without a resource folder the answer is [] at once
// and no inventory is asked for.
void device_list(const std::optional<std::filesystem::path>& resource_folder, const RequestInventory& inventory,
                 Resolver resolve);

}  // namespace tessaro
