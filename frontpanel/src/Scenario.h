#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fpsim {

// One simulated module. The defaults are those of a healthy NAVRO unit.
struct ModuleSpec {
    std::string serial;  // at most 10 characters, as FrontPanel reports it
    int model = 43;
    bool opens = true;
    bool accessible = true;  // false: this user lacks permission on its USB device, so it never opens
    int configure_result = 0;
    bool frontpanel_enabled = true;
    int open_ms = 0;
    int configure_ms = 0;
    int mcu_busy_ms = 0;  // wire-out 0x22 reads non-zero this long after the FPGA load; -1: for ever
    int unplug_ms = -1;   // unplugged this long after the FPGA load, while open; -1: never
    std::map<unsigned int, std::uint32_t> wire_outs;  // address 0x20-0x3F -> value
};

struct Scenario {
    std::optional<int> device_count;  // overrides the enumerated count
    std::vector<ModuleSpec> modules;
};

inline constexpr const char* scenario_variable = "TESSARO_FRONTPANEL_SIM";

// Throws std::runtime_error naming the offending key.
Scenario parse_scenario(const nlohmann::json& document);

// Two NAVRO units, one unit that fails to open and one foreign module.
Scenario demo_scenario();

// The scenario named by TESSARO_FRONTPANEL_SIM, or the demonstration set when it
// is unset. A file that cannot be read or parsed gives one line on stderr, naming
// the file and the fault, and an empty scenario.
Scenario load_scenario();

}  // namespace fpsim
