/*
 * Builds the module set used when no scenario file is named. It bypasses parse_scenario and its
 * checks, so entries added here must keep the limits themselves: serials of at most 10 characters
 * and wire-out addresses from 0x20 to 0x3F.
 */
#include "Scenario.h"

namespace fpsim {

// Small real-looking delays, so that a refresh visibly takes time.
Scenario demo_scenario()
{
    Scenario s;

    ModuleSpec brisa;
    brisa.serial = "1740000JOK";
    brisa.open_ms = 30;
    brisa.configure_ms = 120;
    brisa.mcu_busy_ms = 150;
    brisa.wire_outs = {{0x31, 0x08020100}, {0x32, 0x1A2B3C4D}};  // 128 recording, 32 stimulation
    s.modules.push_back(brisa);

    ModuleSpec refuses;
    refuses.serial = "1812000XYZ";
    // Opening it waits the 30 ms and then gives ok_Failed.
    refuses.opens = false;
    refuses.open_ms = 30;
    s.modules.push_back(refuses);

    ModuleSpec foreign;
    foreign.serial = "1723000ABC";
    foreign.model = 24;
    s.modules.push_back(foreign);

    ModuleSpec tivra;
    tivra.serial = "1915000TIV";
    tivra.open_ms = 30;
    tivra.configure_ms = 120;
    tivra.mcu_busy_ms = 150;
    tivra.wire_outs = {{0x31, 0x20080200}, {0x32, 0x0004D2F1}};  // 1024 recording, 128 stimulation
    s.modules.push_back(tivra);

    return s;
}

}  // namespace fpsim
