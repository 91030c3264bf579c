#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessaro {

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

// One look at the machine's USB devices of FrontPanel's vendor (udev's, on Linux), and whether
// this process may open each device node for reading and writing. Nothing when the bus cannot
// be asked.
std::optional<BusFacts> read_usb_bus();

}  // namespace tessaro
