#include "navro/inventory.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "navro/NAVRO.h"
#include "navro/OkDevice.h"
#include "navro/StepError.h"
#include "navro/detail/inventory.h"

namespace navro {
namespace detail {

std::string fpga_file_path(const std::string& resource_path)
{
    // UTF-8 in and out: on Windows a path's narrow string stands for the ANSI code page, which
    // cannot spell every folder name.
    const std::u8string folder(resource_path.begin(), resource_path.end());
    const std::u8string path = (std::filesystem::path(folder) / fpga_file_name).u8string();
    return std::string(path.begin(), path.end());
}

std::vector<NAVROInfo> get_navro_info(const std::string& resource_path, std::chrono::nanoseconds settle,
                                      const ProgressObserver& observer)
{
    const std::string fpga_path = fpga_file_path(resource_path);
    std::this_thread::sleep_for(settle);
    return bring_up(fpga_path, OkDevice::list_devices(), nullptr, observer);
}

std::vector<NAVROInfo> bring_up(const std::string& fpga_path, const std::vector<std::string>& serials,
                                std::vector<Failure>* failures, const ProgressObserver& observer)
{
    std::vector<NAVROInfo> units;
    for (const std::string& serial : serials) {
        if (observer) observer({units.size() + 1, serials.size(), serial});
        std::unique_ptr<NAVRO> unit;
        NAVROInfo info;
        // The device throws a StepError; anything thrown once the handle has it is the MCU wait's.
        Step step = Step::open;
        try {
            auto device = std::make_unique<OkDevice>(fpga_path, serial);
            step = Step::mcu_wait;
            unit = std::make_unique<NAVRO>(std::move(device));
            info = unit_info(serial, unit->serial_word(), unit->config_word());
        } catch (const std::exception& e) {
            unit.reset();  // close the module before anything else happens
            units.push_back(placeholder_info(serial));
            if (failures) {
                const auto* known = dynamic_cast<const StepError*>(&e);
                failures->push_back(
                    {serial, known ? known->step() : step, e.what(), known ? known->frontpanel_code() : std::nullopt});
            }
            continue;
        }
        units.push_back(std::move(info));
    }
    return units;
}

}  // namespace detail

std::vector<NAVROInfo> get_navro_info(const std::string& resource_path, const ProgressObserver& observer)
{
    return detail::get_navro_info(resource_path, settle_time, observer);
}

InventoryReport get_inventory_report(const std::string& resource_path, const std::function<void()>& settle,
                                     const ProgressObserver& observer)
{
    const std::string fpga_path = detail::fpga_file_path(resource_path);
    settle();

    // One enumeration sees every module: the units to bring up and the boards to leave alone.
    InventoryReport report;
    std::vector<std::string> serials;
    for (OkDevice::Module& module : OkDevice::list_modules()) {
        if (module.model == OkDevice::navro_model) {
            serials.push_back(std::move(module.serial));
        } else {
            report.others.push_back({std::move(module.serial), module.model});
        }
    }
    report.records = detail::bring_up(fpga_path, serials, &report.failures, observer);
    return report;
}

}  // namespace navro
