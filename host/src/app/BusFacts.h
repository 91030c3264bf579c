#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessaro {

// USB vendor id of the FPGA modules the units are built on.
inline constexpr unsigned int module_usb_vendor = 0x151f;

// One attached USB device of that vendor, and whether this user may open it.
struct UsbDevice {
    std::string devnode;  // empty when the bus gives none (a simulated device)
    bool accessible = false;
    // The device's USB serial number, which is its module's serial; readable without opening
    // the device, so it tells which module a denied device is. Empty when the bus gives none.
    std::string serial;

    bool operator==(const UsbDevice&) const = default;
};

// What the USB bus says, apart from FrontPanel: tells "nothing attached" from "attached but
// not ours to open". The source names who answered ("udev", "simulator").
struct BusFacts {
    std::string source;
    std::vector<UsbDevice> devices;

    bool operator==(const BusFacts&) const = default;
};

// The simulator's bus when the FrontPanel in use is the simulator, else the machine's own;
// nothing when neither can be read.
std::optional<BusFacts> current_bus_facts();

// The simulated bus, found at run time in the loaded FrontPanel; nothing with the vendor's.
std::optional<BusFacts> simulated_bus_facts();

}  // namespace tessaro
