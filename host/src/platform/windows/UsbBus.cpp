#include "BusFacts.h"

namespace tessaro {

// Windows has no reading of the USB bus yet: only the simulator's bus is told (current_bus_facts),
// and with the vendor's library the diagnostics say "bus": null, as for a bus that cannot be read.
std::optional<BusFacts> read_usb_bus()
{
    return std::nullopt;
}

}  // namespace tessaro
