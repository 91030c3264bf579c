#include "FrontPanelKind.h"

#include <dlfcn.h>

#include "SharedFacts.h"

namespace tessaro {

namespace {

// Exported only by the simulator, in every build of it.
constexpr const char* simulator_symbol = "okFrontPanelSim_Identify";

// The library already loaded under `name` (a path, or the bare name the loader matched), with
// one more reference to it; nullptr when none is loaded.
void* loaded_library(const char* name)
{
    return dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
}

}  // namespace

bool is_simulator_library(void* handle)
{
    return handle != nullptr && dlsym(handle, simulator_symbol) != nullptr;
}

bool frontpanel_is_simulator(const std::optional<std::filesystem::path>& resources)
{
    // Not the library that answers okFrontPanel_Construct: one preloaded ahead of FrontPanel
    // answers it first. The loader matches a path by the file it names, however it is spelled.
    void* handle = nullptr;
    if (resources) handle = loaded_library((*resources / config::frontpanel_file_name).c_str());
    if (handle == nullptr) handle = loaded_library(config::frontpanel_file_name);
    const bool simulated = is_simulator_library(handle);
    if (handle != nullptr) dlclose(handle);
    return simulated;
}

}  // namespace tessaro
