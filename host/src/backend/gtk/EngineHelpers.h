#pragma once

#include <optional>
#include <string>

namespace tessaro::gtk {

// Why WebKit could not start its helper processes (the network and web processes) from its
// installation here, or nothing. WebKit aborts the whole program when it cannot spawn one, so
// this is asked before the first page loads. An installation laid out in a way not known here
// is not judged.
std::optional<std::string> why_engine_helpers_missing();

}  // namespace tessaro::gtk
