#include "UnitBus.h"

#include "SimulatedBus.h"

namespace tessaro {

std::optional<BusFacts> current_bus_facts()
{
    if (auto simulated = simulated_bus_facts()) return simulated;
    return read_usb_bus();
}

}  // namespace tessaro
