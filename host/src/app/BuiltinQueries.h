#pragma once

#include "PageCalls.h"
#include "SystemFacts.h"

namespace tessaro {

// Registers the program's own queries ("builtin:app.version" ...), answered at once from the
// identity and `facts`.
void add_builtin_queries(PageCalls& calls, const SystemFacts& facts);

}  // namespace tessaro
