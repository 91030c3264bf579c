#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "navro/NAVROInfo.h"

namespace navro {

// Where bringing a module up stopped.
enum class Step { open, fpga_load, host_interface, mcu_wait };

// How long a unit's MCU may stay busy before bring-up stops at Step::mcu_wait.
inline constexpr std::chrono::seconds mcu_idle_limit{3};

// "open", "fpga_load", "host_interface", "mcu_wait".
inline const char* step_name(Step step)
{
    switch (step) {
        case Step::open:
            return "open";
        case Step::fpga_load:
            return "fpga_load";
        case Step::host_interface:
            return "host_interface";
        case Step::mcu_wait:
            return "mcu_wait";
    }
    return "open";
}

// A model-43 module that did not come up: its placeholder record says no more than this.
struct Failure {
    std::string fpga_serial;
    Step step = Step::open;
    std::string message;  // what the failing call threw, unchanged
    // FrontPanel's result where the failing step got one: that of opening the module, of loading
    // the FPGA file, or of the last wire-out update of an MCU wait that ran out.
    std::optional<int> frontpanel_code{};

    bool operator==(const Failure&) const = default;
};

// An attached module of another board: enumerated, never opened.
struct OtherModule {
    std::string fpga_serial;
    int model = 0;

    bool operator==(const OtherModule&) const = default;
};

// One inventory, told in full: the records get_navro_info would return for the same units,
// then why each placeholder is one, and which modules were left alone.
struct InventoryReport {
    std::vector<NAVROInfo> records;
    std::vector<Failure> failures;    // in enumeration order
    std::vector<OtherModule> others;  // in enumeration order

    bool operator==(const InventoryReport&) const = default;
};

// Told as the bring-up of each model-43 module begins, on the inventory's own thread: module 1
// of `modules` first. Only the modules to bring up count, not other boards left alone.
struct Progress {
    std::size_t module = 0;
    std::size_t modules = 0;
    std::string fpga_serial;

    bool operator==(const Progress&) const = default;
};
using ProgressObserver = std::function<void(const Progress&)>;

// get_navro_info that also keeps the reasons: `settle` runs first (the host's wait), then one
// enumeration, and every model-43 module is brought up in turn; `observer`, when set, is told as
// each begins and must not throw. Blocks for the whole run and throws nothing but exhausted memory.
InventoryReport get_inventory_report(const std::string& resource_path, const std::function<void()>& settle,
                                     const ProgressObserver& observer = {});

}  // namespace navro
