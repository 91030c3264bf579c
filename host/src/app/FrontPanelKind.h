#pragma once

namespace tessaro {

// Whether the library behind `handle` (from dlopen) is the FrontPanel simulator: only the
// simulator exports its test counters.
bool is_simulator_library(void* handle);

// Whether the FrontPanel library this process has loaded is the simulator, found from the
// loaded library itself rather than from how the program was built.
bool frontpanel_is_simulator();

}  // namespace tessaro
