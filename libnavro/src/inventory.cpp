#include "navro/inventory.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <thread>

#include "navro/NAVRO.h"
#include "navro/OkDevice.h"
#include "navro/detail/inventory.h"

namespace navro {
namespace detail {

std::string fpga_file_path(const std::string& resource_path) {
    return (std::filesystem::path(resource_path) / fpga_file_name).string();
}

std::vector<NAVROInfo> get_navro_info(const std::string& resource_path, std::chrono::nanoseconds settle) {
    return navro::get_navro_info(resource_path, [settle] { std::this_thread::sleep_for(settle); });
}

}  // namespace detail

std::vector<NAVROInfo> get_navro_info(const std::string& resource_path, const std::function<void()>& settle) {
    const std::string fpga_path = detail::fpga_file_path(resource_path);
    std::vector<NAVROInfo> units;
    settle();

    for (const std::string& serial : OkDevice::list_devices()) {
        std::unique_ptr<NAVRO> unit;
        NAVROInfo info;
        try {
            unit = std::make_unique<NAVRO>(std::make_unique<OkDevice>(fpga_path, serial));
            info = detail::unit_info(serial, unit->serial_word(), unit->config_word());
        } catch (const std::exception&) {
            unit.reset();  // close the module before anything else happens
            units.push_back(detail::placeholder_info(serial));
            continue;
        }
        units.push_back(std::move(info));
        // At most one module open at a time: this one closes before the next opens.
        unit.reset();
    }
    return units;
}

std::vector<NAVROInfo> get_navro_info(const std::string& resource_path) {
    return detail::get_navro_info(resource_path, std::chrono::seconds(1));
}

}  // namespace navro
