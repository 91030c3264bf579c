#pragma once

#include <string>
#include <vector>

#include "navro/NAVROInfo.h"

namespace tessaro {

// The host's one way into the unit access library. Inventories run one at a time, so two
// requests never open the same module at once; each caller still gets its own result.
// Nothing escapes: an exception (only exhausted memory can get out of the library) ends
// the program.
std::vector<navro::NAVROInfo> take_inventory(const std::string& resource_path) noexcept;

}  // namespace tessaro
