#pragma once

#include <optional>

#include "BusFacts.h"

namespace tessaro {

// The simulator's bus when the FrontPanel in use is the simulator, else the machine's own;
// nothing when neither can be read.
std::optional<BusFacts> current_bus_facts();

}  // namespace tessaro
