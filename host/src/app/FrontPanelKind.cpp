#include "FrontPanelKind.h"

#include <dlfcn.h>

#include "okFrontPanel.h"

namespace tessaro {

namespace {

// Exported only by the simulator, in every build of it.
constexpr const char* simulator_symbol = "okFrontPanelSim_Identify";

}  // namespace

bool is_simulator_library(void* handle)
{
    return handle != nullptr && dlsym(handle, simulator_symbol) != nullptr;
}

bool frontpanel_is_simulator()
{
    // The library that provides a call every FrontPanel has; referring to it here also keeps
    // the library linked into whatever uses this.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&okFrontPanel_Construct), &info) == 0 || info.dli_fname == nullptr) {
        return false;
    }
    // Already loaded: this only takes another reference to it.
    void* handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    const bool simulated = is_simulator_library(handle);
    if (handle != nullptr) dlclose(handle);
    return simulated;
}

}  // namespace tessaro
