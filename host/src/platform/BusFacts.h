#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaro {

// One attached USB device of that vendor, and whether this user may open it.
struct UsbDevice {
    std::string devnode;  // empty when the bus gives none (a simulated device)
    bool accessible = false;
    // The device's USB serial number, which is its module's serial; readable without opening
    // the device, so it tells which module a denied device is. Empty when the bus gives none.
    std::string serial;
    // Whom the device node is given to: its permission bits, its group's name, and whether an
    // ACL entry lets this user read and write it (logind's grant to the user at the seat).
    unsigned mode = 0;
    std::string group{};
    bool acl_grants_user = false;

    bool operator==(const UsbDevice&) const = default;
};

// The group that the packaged udev rule gives FrontPanel modules to, beside the user at the seat.
inline constexpr std::string_view usb_access_group = "plugdev";

// What decides, besides the device node, whether this user may open FrontPanel modules.
struct UsbPermissions {
    std::string rule_file;         // the package's udev rule where udev reads it; empty when none is
    std::string user;              // this user's login name
    bool holds_group = false;      // this process holds usb_access_group
    bool listed_in_group = false;  // the group database lists the user in it: a new login holds it
    bool at_seat = false;          // the user is the active user of a local seat

    bool operator==(const UsbPermissions&) const = default;
};

// What the USB bus says, apart from FrontPanel: tells "nothing attached" from "attached but
// not ours to open". The source names who answered ("udev", "simulator").
struct BusFacts {
    std::string source;
    std::vector<UsbDevice> devices;
    // Who may open them; none where no udev rule decides it (Windows).
    std::optional<UsbPermissions> access{};

    bool operator==(const BusFacts&) const = default;
};

// One look at the machine's USB devices of FrontPanel's vendor (udev's, on Linux), and whether
// this process may open each device node for reading and writing. Nothing when the bus cannot
// be asked.
std::optional<BusFacts> read_usb_bus();

// This machine's and this user's UsbPermissions; `rule_file_name` is the packaged rule's file name.
// None where no udev rule decides access.
std::optional<UsbPermissions> read_usb_permissions(std::string_view rule_file_name);

}  // namespace tessaro
