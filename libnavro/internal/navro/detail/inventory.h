#pragma once

// The inventory's parts, inside the library and its tests. Callers use navro/inventory.h.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "navro/NAVROInfo.h"
#include "navro/report.h"

namespace navro::detail {

// resource_path joined with the FPGA file name by the usual path rule.
std::string fpga_file_path(const std::string& resource_path);

// The record of a unit that came up, decoded from its identity words.
NAVROInfo unit_info(const std::string& fpga_serial, std::uint32_t serial_word, std::uint32_t config_word);

// The record of a module that could not be brought up.
NAVROInfo placeholder_info(const std::string& fpga_serial);

// get_navro_info with the wait before enumeration as a parameter.
std::vector<NAVROInfo> get_navro_info(const std::string& resource_path, std::chrono::nanoseconds settle,
                                      const ProgressObserver& observer = {});

// The loop both entry points share: each serial brought up in turn, one record each. With
// failures, why each placeholder is one, in the same order. `observer`, when set, is told as each
// begins.
std::vector<NAVROInfo> bring_up(const std::string& fpga_path, const std::vector<std::string>& serials,
                                std::vector<Failure>* failures, const ProgressObserver& observer);

}  // namespace navro::detail
