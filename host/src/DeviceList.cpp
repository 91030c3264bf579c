/*
 * Builds the device_list reply. A missing folder succeeds with an empty array and a path that is
 * not UTF-8 gives an error, both before the inventory runs.
 */
#include "DeviceList.h"

#include "Utf8.h"

namespace tessaro {

nlohmann::json navro_info_json(const std::vector<navro::NAVROInfo>& records)
{
    // Made an array explicitly, so that no records gives [] and not null.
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

Reply device_list(const std::optional<std::filesystem::path>& resource_folder, const Inventory& inventory,
                  const ReportSink& sink)
{
    if (!resource_folder) return Reply::success(nlohmann::json::array());
    const std::string path = (*resource_folder / "resources").string();
    // The sink gets this path for the diagnostics JSON, and nlohmann::json throws when dumping
    // invalid UTF-8.
    if (!is_valid_utf8(path)) return Reply::error("the resource folder's path is not valid UTF-8");
    const navro::InventoryReport report = inventory(path);
    if (sink) sink(report, path);
    return Reply::success(navro_info_json(report.records));
}

}  // namespace tessaro
