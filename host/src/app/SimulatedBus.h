#pragma once

#include <optional>

#include "BusFacts.h"

namespace tessaro {

// The simulated bus, found at run time in the loaded FrontPanel; nothing with the vendor's.
std::optional<BusFacts> simulated_bus_facts();

}  // namespace tessaro
