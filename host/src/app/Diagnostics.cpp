/*
 * Gathers one inventory's outcome and the facts around it into a report, then turns that report
 * into the JSON reply. diagnostics_report copies the inventory's failures and other modules, takes
 * the bus facts from its caller, and itself looks at the FPGA file on disk and the loaded
 * FrontPanel library. diagnostics_json touches neither disk nor bus: it works from the report and
 * adds the advice worded for the audience.
 */
#include "Diagnostics.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "Advice.h"
#include "SharedFacts.h"
#include "Utf8.h"
#include "navro/inventory.h"

namespace tessaro {
namespace {

FpgaFileState fpga_file_state(const std::optional<std::string>& resource_path)
{
    if (!resource_path) return FpgaFileState::missing;
    std::error_code error;
    const auto folder = path_from_utf8(*resource_path);
    // A plain file named as the folder gets its own state; a path where nothing exists falls
    // through and ends as missing. The error_code overloads keep a failed lookup from throwing.
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        return FpgaFileState::resources_not_a_folder;
    }
    const auto file = folder / navro::fpga_file_name;
    if (!std::filesystem::is_regular_file(file, error)) return FpgaFileState::missing;
    return std::filesystem::file_size(file, error) == 0 ? FpgaFileState::empty : FpgaFileState::present;
}

// Whether the FPGA file is the stand-in that development builds carry in place of NAVRO's, by its
// text; NAVRO's is megabytes, the stand-in one line.
bool fpga_file_is_stand_in(const std::optional<std::string>& resource_path)
{
    constexpr std::string_view stand_in = config::stand_in_fpga_text;
    if (!resource_path) return false;
    const auto file = path_from_utf8(*resource_path) / navro::fpga_file_name;
    std::error_code error;
    // The size is compared first, so a file of any other length is ruled out without reading its
    // content.
    if (!std::filesystem::is_regular_file(file, error) || std::filesystem::file_size(file, error) != stand_in.size()) {
        return false;
    }
    // Binary mode keeps line ends untranslated, so the text read has the length that was just
    // compared.
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return text == stand_in;
}

// The reply's names of the states; a "resources" that is no folder holds no file either.
const char* state_name(FpgaFileState state)
{
    switch (state) {
        case FpgaFileState::present:
            return "present";
        case FpgaFileState::empty:
            return "empty";
        case FpgaFileState::missing:
        case FpgaFileState::resources_not_a_folder:
            break;
    }
    return "missing";
}

}  // namespace

// The file is examined when this runs, not when the inventory did, so a file replaced in between
// is reported as it is now.
DiagnosticsReport diagnostics_report(const navro::InventoryReport& inventory,
                                     const std::optional<std::string>& resource_path, std::optional<BusFacts> bus,
                                     std::optional<MissingResources> missing_resources)
{
    DiagnosticsReport report;
    report.failures = inventory.failures;
    report.others = inventory.others;
    report.units = inventory.records.size();
    report.bus = std::move(bus);
    report.fpga_file = {resource_path, fpga_file_state(resource_path), fpga_file_is_stand_in(resource_path)};
    report.frontpanel = loaded_frontpanel_library();
    // A reason is kept only without a folder: given both a path and a reason, the report drops the
    // reason.
    if (!resource_path) report.missing_resources = std::move(missing_resources);
    return report;
}

nlohmann::json diagnostics_json(const DiagnosticsReport& report, Audience audience)
{
    // Made an array explicitly, because a default json value is null and a report without failures
    // must give [].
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
    // Null means that the bus could not be read; a bus that was read with nothing attached gives
    // an object with an empty "devices".
    nlohmann::json bus_json = nullptr;
    if (report.bus) {
        nlohmann::json devices = nlohmann::json::array();
        for (const UsbDevice& device : report.bus->devices) {
            devices.push_back(
                {{"accessible", device.accessible}, {"devnode", device.devnode}, {"serial", device.serial}});
        }
        bus_json = {{"devices", devices}, {"source", report.bus->source}};
    }
    const FpgaFileFacts& file = report.fpga_file;
    // Only the advice depends on `audience`; the other members are the same for window and
    // terminal.
    return {
        {"advice", advice_json(advice(report, audience))},
        {"bus", bus_json},
        {"failures", failures},
        {"fpga_file",
         {{"folder", file.folder ? nlohmann::json(*file.folder) : nullptr},
          {"name", navro::fpga_file_name},
          {"stand_in", file.stand_in},
          {"state", state_name(file.state)}}},
        {"frontpanel", frontpanel_library_json(report.frontpanel)},
        {"other_modules", others},
        {"units", report.units},
    };
}

}  // namespace tessaro
