#pragma once

#include <optional>

#include "BusFacts.h"

namespace tessaro::linux_bus {

// One look at udev's USB devices of the modules' vendor, and whether this process may open
// each device node for reading and writing. Nothing when udev cannot be asked.
std::optional<BusFacts> read_usb_bus();

}  // namespace tessaro::linux_bus
