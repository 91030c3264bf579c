#include "Diagnostics.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "Advice.h"
#include "FrontPanelLibrary.h"
#include "SharedFacts.h"
#include "Utf8.h"
#include "navro/inventory.h"

namespace tessaro {
namespace {

// Whether the FPGA file is there to load; a folder of that name counts as missing.
const char* fpga_file_state(const std::optional<std::string>& resource_path)
{
    if (!resource_path) return "missing";
    std::error_code error;
    const auto file = path_from_utf8(*resource_path) / navro::fpga_file_name;
    if (!std::filesystem::is_regular_file(file, error)) return "missing";
    if (!std::ifstream(file, std::ios::binary)) return "unreadable";
    return std::filesystem::file_size(file, error) == 0 ? "empty" : "present";
}

nlohmann::json lock_json(const std::optional<InventoryLockOutcome>& lock)
{
    if (!lock) return nullptr;
    using State = InventoryLockOutcome::State;
    const char* state = lock->state == State::taken ? "taken" : lock->state == State::refused ? "refused" : "timed_out";
    return {{"place", lock->place.name},
            {"problem", lock->problem.empty() ? nlohmann::json() : nlohmann::json(lock->problem)},
            {"scope", lock->place.build_folder ? "build_folder" : "machine"},
            {"state", state}};
}

// Whether the FPGA file is the stand-in that development builds carry in place of NAVRO's, by its
// text; NAVRO's is megabytes, the stand-in one line.
bool fpga_file_is_stand_in(const std::optional<std::string>& resource_path)
{
    constexpr std::string_view stand_in = config::stand_in_fpga_text;
    if (!resource_path) return false;
    const auto file = path_from_utf8(*resource_path) / navro::fpga_file_name;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) || std::filesystem::file_size(file, error) != stand_in.size()) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return text == stand_in;
}

}  // namespace

nlohmann::json diagnostics_json(const navro::InventoryReport& report, const std::optional<std::string>& resource_path,
                                const std::optional<BusFacts>& bus, const std::optional<InventoryLockOutcome>& lock)
{
    nlohmann::json failures = nlohmann::json::array();
    for (const navro::Failure& failure : report.failures) {
        const nlohmann::json code = failure.frontpanel_code ? nlohmann::json(*failure.frontpanel_code) : nullptr;
        failures.push_back({{"fpga_serial", failure.fpga_serial},
                            {"frontpanel_code", code},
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
          {"stand_in", fpga_file_is_stand_in(resource_path)},
          {"state", fpga_file_state(resource_path)}}},
        {"frontpanel", frontpanel_library_json(loaded_frontpanel_library())},
        {"lock", lock_json(lock)},
        {"other_modules", others},
        {"units", report.records.size()},
    };
    reply["advice"] = advice_json(reply);
    return reply;
}

}  // namespace tessaro
