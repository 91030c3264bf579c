#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "navro/FpgaFileName.h"
#include "navro/NAVROInfo.h"
#include "navro/report.h"

namespace navro {

// How long an inventory waits before it enumerates, so that modules just attached have settled.
inline constexpr std::chrono::seconds settle_time{1};

// Waits settle_time, then brings up every attached model-43 module in turn and returns
// one record per module, in enumeration order. resource_path (UTF-8) names the
// folder holding the FPGA file. Blocks for the whole run; a failing module
// gives a placeholder record, never an exception. `observer`, when set, is told
// as each module's bring-up begins and must not throw.
std::vector<NAVROInfo> get_navro_info(const std::string& resource_path, const ProgressObserver& observer = {});

}  // namespace navro
