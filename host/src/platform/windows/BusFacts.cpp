#include "BusFacts.h"

namespace tessaro {

// Windows has no reading of the USB bus yet: only the simulator's bus is told, and with the
// vendor's library the diagnostics say "bus": null, as for a bus that cannot be read.
std::optional<BusFacts> current_bus_facts()
{
    return simulated_bus_facts();
}

}  // namespace tessaro
