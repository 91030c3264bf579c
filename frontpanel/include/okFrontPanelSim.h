/* Test-only view into the FrontPanel simulator. Exists only in the simulator
 * library: code built against another FrontPanel must not include it. */
#ifndef OKFRONTPANELSIM_H
#define OKFRONTPANELSIM_H

#include <stddef.h>

#include "okFrontPanel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Error codes the simulator returns. */
enum {
    okSim_Failed = -1,            /* module absent or refuses to open */
    okSim_DeviceNotOpen = -8,     /* call needs an open module */
    okSim_FileError = -9,         /* FPGA file missing or unreadable */
    okSim_InvalidBitstream = -10, /* FPGA file empty */
    okSim_InvalidEndpoint = -11,
    okSim_InvalidParameter = -12,
    okSim_InvalidHandle = -13
};

/* FrontPanel objects constructed and not yet destructed. */
OK_API int okFrontPanelSim_LiveObjects(void);
/* Modules open right now, counted once per object that holds one open. */
OK_API int okFrontPanelSim_OpenModules(void);
/* Highest OpenModules since the last reset. */
OK_API int okFrontPanelSim_PeakOpenModules(void);
/* 1 when a module was opened while another live object held it open, since the last reset. */
OK_API int okFrontPanelSim_DoubleOpenSeen(void);
/* Clears the peak, the double-open flag and the call log; live state stays. */
OK_API void okFrontPanelSim_Reset(void);

/* The calls made since the last reset, one line each: "<object> <call>(<arguments>)\n".
 * Objects are numbered from 1 in order of construction. Copies at most size - 1
 * bytes and a terminator into buffer (when size > 0); returns the full length. */
OK_API size_t okFrontPanelSim_CallLog(char* buffer, size_t size);

/* The simulated USB devices, one per module of the scenario, whatever its model. Writes at most
 * size flags into accessible: 1 for a device this user may open, 0 for one the user lacks
 * permission on. Returns how many devices are attached. The host finds this at run time
 * (dlsym) to learn the bus of a simulated machine; the vendor's library has no such call. */
OK_API int okFrontPanelSim_UsbAccess(int* accessible, int size);

/* The serial of simulated USB device `index` (its module's), written as GetDeviceListSerial
 * writes one into OK_MAX_SERIALNUMBER_LENGTH bytes: 0, or -1 when there is no such device. */
OK_API int okFrontPanelSim_UsbSerial(int index, char* serial);

#ifdef __cplusplus
}
#endif

#endif
