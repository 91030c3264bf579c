#pragma once

#include <functional>
#include <string>
#include <vector>

#include "navro/NAVROInfo.h"

namespace tessaro {

// The host's one way into the unit access library: `settle` runs, then the modules are
// enumerated and brought up. One at a time: the inventory schedule sees to it. Nothing
// escapes: an exception (only exhausted memory can get out of the library) ends the program.
std::vector<navro::NAVROInfo> take_inventory(const std::string& resource_path,
                                             const std::function<void()>& settle) noexcept;

}  // namespace tessaro
