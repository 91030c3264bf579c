#include "BusFacts.h"

namespace tessaro {

// Windows has no reading of the USB bus yet: only the simulator's bus is told (current_bus_facts),
// and with the vendor's library the diagnostics say "bus": null, as for a bus that cannot be read.
std::optional<BusFacts> read_usb_bus()
{
    return std::nullopt;
}

// The vendor's driver decides who opens a module, not a rule of ours.
std::optional<UsbPermissions> read_usb_permissions(std::string_view)
{
    return std::nullopt;
}

}  // namespace tessaro
