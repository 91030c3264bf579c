#include "SimulatedBus.h"

#include <vector>

#include "LoadedLibrary.h"

namespace tessaro {

std::optional<BusFacts> simulated_bus_facts()
{
    // Exported by the simulator alone: int okFrontPanelSim_UsbAccess(int* accessible, int size),
    // the number of devices, with a flag per device up to size.
    LoadedLibrary simulator = library_defining("okFrontPanelSim_UsbAccess");
    if (simulator == nullptr) return std::nullopt;
    using UsbAccess = int (*)(int*, int);
    const auto usb_access = reinterpret_cast<UsbAccess>(library_symbol(simulator, "okFrontPanelSim_UsbAccess"));

    std::vector<int> flags(16);
    int count = usb_access(flags.data(), static_cast<int>(flags.size()));
    if (count > static_cast<int>(flags.size())) {
        flags.resize(static_cast<std::size_t>(count));
        count = usb_access(flags.data(), static_cast<int>(flags.size()));
    }
    // int okFrontPanelSim_UsbSerial(int index, char* serial): the serial of device `index`, as
    // FrontPanel writes serials (10 characters at most and a terminator); 0 when there is one.
    using UsbSerial = int (*)(int, char*);
    const auto usb_serial = reinterpret_cast<UsbSerial>(library_symbol(simulator, "okFrontPanelSim_UsbSerial"));
    BusFacts facts{"simulator", {}};
    for (int i = 0; i < count && i < static_cast<int>(flags.size()); ++i) {
        char serial[11] = {};
        if (usb_serial == nullptr || usb_serial(i, serial) != 0) serial[0] = '\0';
        facts.devices.push_back({"", flags[static_cast<std::size_t>(i)] != 0, serial});
    }
    release_library(simulator);
    return facts;
}

}  // namespace tessaro
