/* Test-only view into the FrontPanel simulator. Exists only in the simulator
 * library: code built against another FrontPanel must not include it. */
#ifndef OKFRONTPANELSIM_H
#define OKFRONTPANELSIM_H

#include <stddef.h>

#include "okFrontPanel.h"

/* The simulator is built with hidden symbols; these, and the FrontPanel calls, it exports.
 * The vendor's header marks nothing on Linux, so this mark is the simulator's own. On Windows
 * it is the DLL's export and import, as okDLLEXPORT is. */
#if defined(_WIN32)
#define OK_SIM_API okDLLEXPORT
#elif defined(__GNUC__)
#define OK_SIM_API __attribute__((visibility("default")))
#else
#define OK_SIM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* FrontPanel objects constructed and not yet destructed. */
OK_SIM_API int okFrontPanelSim_LiveObjects(void);
/* Modules open right now, counted once per object that holds one open. */
OK_SIM_API int okFrontPanelSim_OpenModules(void);
/* Highest OpenModules since the last reset. */
OK_SIM_API int okFrontPanelSim_PeakOpenModules(void);
/* 1 when a module was opened while another live object held it open, since the last reset. */
OK_SIM_API int okFrontPanelSim_DoubleOpenSeen(void);
/* Clears the peak, the double-open flag and the call log; live state stays. */
OK_SIM_API void okFrontPanelSim_Reset(void);

/* The calls made since the last reset, one line each: "<object> <call>(<arguments>)\n".
 * Objects are numbered from 1 in order of construction. Copies at most size - 1
 * bytes and a terminator into buffer (when size > 0); returns the full length. */
OK_SIM_API size_t okFrontPanelSim_CallLog(char* buffer, size_t size);

/* The simulated USB devices, one per module of the scenario, whatever its model. Writes at most
 * size flags into accessible: 1 for a device this user may open, 0 for one the user lacks
 * permission on. Returns how many devices are attached. The host finds this at run time
 * (dlsym) to learn the bus of a simulated machine; the vendor's library has no such call. */
OK_SIM_API int okFrontPanelSim_UsbAccess(int* accessible, int size);

/* The serial of simulated USB device `index` (its module's), written as GetDeviceListSerial
 * writes one into OK_MAX_SERIALNUMBER_LENGTH bytes: 0, or -1 when there is no such device. */
OK_SIM_API int okFrontPanelSim_UsbSerial(int index, char* serial);

#ifdef __cplusplus
}
#endif

#endif
