// The calls every build exports beyond the FrontPanel surface the program links against, found by
// a program at run time (dlsym): that the FrontPanel it loaded is this simulator, the simulated USB
// bus (the vendor's library has neither), and the library's version as the vendor's library tells
// its own.
#include "Simulator.h"
#include "okFrontPanelSim.h"

extern "C" {

OK_SIM_API int okFrontPanelSim_Identify(void);
OK_SIM_API int okFrontPanelSim_UsbAccess(int* accessible, int size);
OK_SIM_API int okFrontPanelSim_UsbSerial(int index, char* serial);
OK_SIM_API const char* okFrontPanel_GetAPIVersionString(void);
OK_SIM_API int okFrontPanel_GetAPIVersionMajor(void);
OK_SIM_API int okFrontPanel_GetAPIVersionMinor(void);
OK_SIM_API int okFrontPanel_GetAPIVersionMicro(void);

// The FrontPanel release whose surface and behaviour the simulator follows.
const char* okFrontPanel_GetAPIVersionString(void)
{
    return "5.2.11-simulator";
}

int okFrontPanel_GetAPIVersionMajor(void)
{
    return 5;
}

int okFrontPanel_GetAPIVersionMinor(void)
{
    return 2;
}

int okFrontPanel_GetAPIVersionMicro(void)
{
    return 11;
}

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
