#include "RecordsJson.h"

namespace tessaro {

nlohmann::json navro_info_json(const Records& records)
{
    nlohmann::json array = nlohmann::json::array();
    for (const navro::NAVROInfo& record : records) {
        // nlohmann::json objects keep their members in byte order of the keys.
        array.push_back({
            {"navro_type", record.navro_type},
            {"fpga_serial", record.fpga_serial},
            {"navro_serial", record.navro_serial},
            {"rhd", record.rhd},
            {"rhs", record.rhs},
            {"max_rhd", record.max_rhd},
            {"max_rhs", record.max_rhs},
        });
    }
    return array;
}

}  // namespace tessaro
