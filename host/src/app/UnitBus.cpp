#include "UnitBus.h"

#include "SimulatedBus.h"
#include "UdevRule.h"

namespace tessaro {

std::optional<BusFacts> current_bus_facts()
{
    auto facts = simulated_bus_facts();
    if (!facts) facts = read_usb_bus();
    // The machine's, under the simulator too: its denied devices get the advice real ones would.
    if (facts) facts->access = read_usb_permissions(udev_rule::file_name);
    return facts;
}

}  // namespace tessaro
