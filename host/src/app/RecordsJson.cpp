#include "RecordsJson.h"

#include "Utf8.h"

namespace tessaro {

nlohmann::json navro_info_json(const Records& records)
{
    nlohmann::json array = nlohmann::json::array();
    for (const navro::NAVROInfo& record : records) {
        // nlohmann::json objects keep their members in byte order of the keys.
        array.push_back({
            {"navro_type", record.navro_type},
            {"fpga_serial", record.fpga_serial},
            {"navro_serial", record.navro_serial},
            {"rhd", record.rhd},
            {"rhs", record.rhs},
            {"max_rhd", record.max_rhd},
            {"max_rhs", record.max_rhs},
        });
    }
    return array;
}

std::optional<std::string> inventory_path(const std::filesystem::path& resource_folder)
{
    std::string path = utf8_of_path(resource_folder / "resources");
    if (path.empty() || !is_valid_utf8(path)) return std::nullopt;
    return path;
}

void device_list(const std::optional<std::filesystem::path>& resource_folder, const RequestInventory& inventory,
                 Resolver resolve)
{
    if (!resource_folder) {
        resolve(Reply::success(nlohmann::json::array()));
        return;
    }
    const std::optional<std::string> path = inventory_path(*resource_folder);
    if (!path) {
        resolve(Reply::error("the resource folder's path is not valid UTF-8"));
        return;
    }
    // The records alone: the rest of the report is for device_diagnostics.
    inventory(*path, [resolve = std::move(resolve)](std::shared_ptr<const InventoryResult> result) {
        resolve(Reply::success(navro_info_json(result->report.records)));
    });
}

}  // namespace tessaro
