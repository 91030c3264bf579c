#include <dlfcn.h>

#include <vector>

#include "BusFacts.h"

namespace tessaro {

std::optional<BusFacts> simulated_bus_facts()
{
    // Exported by the simulator alone: int okFrontPanelSim_UsbAccess(int* accessible, int size),
    // the number of devices, with a flag per device up to size.
    using UsbAccess = int (*)(int*, int);
    const auto usb_access = reinterpret_cast<UsbAccess>(::dlsym(RTLD_DEFAULT, "okFrontPanelSim_UsbAccess"));
    if (usb_access == nullptr) return std::nullopt;

    std::vector<int> flags(16);
    int count = usb_access(flags.data(), static_cast<int>(flags.size()));
    if (count > static_cast<int>(flags.size())) {
        flags.resize(static_cast<std::size_t>(count));
        count = usb_access(flags.data(), static_cast<int>(flags.size()));
    }
    BusFacts facts{"simulator", {}};
    for (int i = 0; i < count && i < static_cast<int>(flags.size()); ++i) {
        facts.devices.push_back({"", flags[static_cast<std::size_t>(i)] != 0});
    }
    return facts;
}

}  // namespace tessaro
