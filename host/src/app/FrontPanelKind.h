#pragma once

#include <filesystem>
#include <optional>

namespace tessaro {

// Whether the library behind `handle` (a LoadedLibrary: from dlopen, an HMODULE) is the FrontPanel
// simulator: only the simulator exports its test counters.
bool is_simulator_library(void* handle);

// Whether the FrontPanel library this process has loaded from `resources` (the folder that
// holds it and the FPGA file) is the simulator, found from the loaded library itself rather
// than from how the program was built, nor from whichever library answers FrontPanel's calls
// first (one preloaded ahead of it does). Without the folder, the loaded library of
// FrontPanel's own name counts.
bool frontpanel_is_simulator(const std::optional<std::filesystem::path>& resources);

}  // namespace tessaro
