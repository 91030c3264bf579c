// Prints the inventory of the attached units, one tab-separated line per record:
// model, module serial, unit serial, rhd, rhs, max_rhd, max_rhs.
#include <cstdio>

#include "navro/inventory.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCE_FOLDER\n", argv[0]);
        return 2;
    }
    for (const auto& unit : navro::get_navro_info(argv[1])) {
        std::printf("%s\t%s\t%s\t%u\t%u\t%u\t%u\n", unit.navro_type.c_str(), unit.fpga_serial.c_str(),
                    unit.navro_serial.c_str(), unit.rhd, unit.rhs, unit.max_rhd, unit.max_rhs);
    }
    return 0;
}
