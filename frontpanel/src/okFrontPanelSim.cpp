// Counters and call log for tests.
#include "okFrontPanelSim.h"

#include <cstring>

#include "Simulator.h"

using fpsim::Simulator;

extern "C" {

int okFrontPanelSim_LiveObjects(void)
{
    return Simulator::instance().live_objects();
}

int okFrontPanelSim_OpenModules(void)
{
    return Simulator::instance().open_modules();
}

int okFrontPanelSim_PeakOpenModules(void)
{
    return Simulator::instance().peak_open_modules();
}

int okFrontPanelSim_DoubleOpenSeen(void)
{
    return Simulator::instance().double_open_seen() ? 1 : 0;
}

void okFrontPanelSim_Reset(void)
{
    // Leaves objects and open modules as they are; only the peak, the double-open flag and the log
    // start afresh.
    Simulator::instance().reset_counters();
}

size_t okFrontPanelSim_CallLog(char* buffer, size_t size)
{
    const std::string log = Simulator::instance().call_log();
    if (buffer != nullptr && size > 0) {
        // One byte is kept for the terminator: a log of 100 bytes and a size of 10 copy 9.
        const size_t n = log.size() < size - 1 ? log.size() : size - 1;
        std::memcpy(buffer, log.data(), n);
        buffer[n] = '\0';
    }
    // The whole length without the terminator, so a caller can pass null first and then allocate
    // one byte more.
    return log.size();
}

}  // extern "C"
