#include "Diagnostics.h"

#include <filesystem>
#include <system_error>

#include "Advice.h"
#include "FrontPanelLibrary.h"
#include "navro/inventory.h"

namespace tessaro {
namespace {

// Whether the FPGA file is there to load; a folder of that name counts as missing.
const char* fpga_file_state(const std::optional<std::string>& resource_path)
{
    if (!resource_path) return "missing";
    std::error_code error;
    const auto file = std::filesystem::path(*resource_path) / navro::fpga_file_name;
    if (!std::filesystem::is_regular_file(file, error)) return "missing";
    return std::filesystem::file_size(file, error) == 0 ? "empty" : "present";
}

}  // namespace

nlohmann::json diagnostics_json(const navro::InventoryReport& report, const std::optional<std::string>& resource_path,
                                const std::optional<BusFacts>& bus)
{
    nlohmann::json failures = nlohmann::json::array();
    for (const navro::Failure& failure : report.failures) {
        failures.push_back({{"fpga_serial", failure.fpga_serial},
                            {"message", failure.message},
                            {"step", navro::step_name(failure.step)}});
    }
    nlohmann::json others = nlohmann::json::array();
    for (const navro::OtherModule& other : report.others) {
        others.push_back({{"fpga_serial", other.fpga_serial}, {"model", other.model}});
    }
    nlohmann::json bus_json = nullptr;
    if (bus) {
        nlohmann::json devices = nlohmann::json::array();
        for (const UsbDevice& device : bus->devices) {
            devices.push_back(
                {{"accessible", device.accessible}, {"devnode", device.devnode}, {"serial", device.serial}});
        }
        bus_json = {{"devices", devices}, {"source", bus->source}};
    }
    nlohmann::json reply = {
        {"bus", bus_json},
        {"failures", failures},
        {"fpga_file",
         {{"folder", resource_path ? nlohmann::json(*resource_path) : nullptr},
          {"name", navro::fpga_file_name},
          {"state", fpga_file_state(resource_path)}}},
        {"frontpanel", frontpanel_library_json(loaded_frontpanel_library())},
        {"other_modules", others},
        {"units", report.records.size()},
    };
    reply["advice"] = advice_json(reply);
    return reply;
}

}  // namespace tessaro
