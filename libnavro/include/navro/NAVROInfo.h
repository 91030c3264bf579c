#pragma once

#include <cstdint>
#include <string>

namespace navro {

// What the inventory learned of one model-43 module. A module that could not be
// brought up is a placeholder: "Unknown", its module serial, the rest empty or 0.
struct NAVROInfo {
    std::string navro_type;
    std::string fpga_serial;
    std::string navro_serial;
    std::uint32_t rhd = 0;
    std::uint32_t rhs = 0;
    std::uint32_t max_rhd = 0;
    std::uint32_t max_rhs = 0;

    bool operator==(const NAVROInfo&) const = default;
};

}  // namespace navro
