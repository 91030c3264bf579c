#include <fmt/format.h>

#include "navro/detail/inventory.h"

namespace navro::detail {

NAVROInfo unit_info(const std::string& fpga_serial, std::uint32_t serial_word, std::uint32_t config_word)
{
    const std::uint32_t model = (config_word >> 8) & 0xFF;
    const bool brisa = model == 1;

    NAVROInfo info;
    info.navro_type = brisa ? "NAVRO Brisa" : "NAVRO Tivra";
    info.fpga_serial = fpga_serial;
    info.navro_serial = fmt::format("{:X}", serial_word);
    // Bits 24-31 count recording channels in 32s (Brisa: halved), bits 16-23
    // stimulation channels in 16s. Not checked against what the model supports.
    info.rhd = (config_word >> 24) * 32;
    if (brisa) info.rhd >>= 1;
    info.rhs = (config_word >> 12) & 0xFF0;
    info.max_rhd = brisa ? 512 : 1024;
    info.max_rhs = brisa ? 32 : 128;
    return info;
}

NAVROInfo placeholder_info(const std::string& fpga_serial)
{
    NAVROInfo info;
    info.navro_type = "Unknown";
    info.fpga_serial = fpga_serial;
    return info;
}

}  // namespace navro::detail
