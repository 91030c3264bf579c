#pragma once

#include <string>
#include <vector>

#include "navro/NAVROInfo.h"
#include "navro/report.h"

namespace navro {

// File name of the FPGA design loaded into every unit.
inline constexpr const char* fpga_file_name = "dalo7310a75.bit";

// Waits 1 s, then brings up every attached model-43 module in turn and returns
// one record per module, in enumeration order. resource_path (UTF-8) names the
// folder holding the FPGA file. Blocks for the whole run; a failing module
// gives a placeholder record, never an exception. `observer`, when set, is told
// as each module's bring-up begins and must not throw.
std::vector<NAVROInfo> get_navro_info(const std::string& resource_path, const ProgressObserver& observer = {});

}  // namespace navro
