// The simulator-only calls every build exports, found by a program at run time (dlsym): that
// the FrontPanel it loaded is this simulator, and the simulated USB bus. The vendor's library
// has neither.
#include "Simulator.h"
#include "okFrontPanel.h"

extern "C" {

OK_API int okFrontPanelSim_Identify(void);
OK_API int okFrontPanelSim_UsbAccess(int* accessible, int size);
OK_API int okFrontPanelSim_UsbSerial(int index, char* serial);

int okFrontPanelSim_Identify(void)
{
    return 1;
}

int okFrontPanelSim_UsbAccess(int* accessible, int size)
{
    return fpsim::Simulator::instance().usb_access(accessible, size);
}

int okFrontPanelSim_UsbSerial(int index, char* serial)
{
    return fpsim::Simulator::instance().usb_serial(index, serial);
}

}  // extern "C"
