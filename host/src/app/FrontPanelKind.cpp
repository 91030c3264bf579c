#include "FrontPanelKind.h"

#include "LoadedLibrary.h"
#include "SharedFacts.h"
#include "Utf8.h"

namespace tessaro {

namespace {

// Exported only by the simulator, in every build of it.
constexpr const char* simulator_symbol = "okFrontPanelSim_Identify";

}  // namespace

bool is_simulator_library(void* handle)
{
    return library_symbol(handle, simulator_symbol) != nullptr;
}

bool frontpanel_is_simulator(const std::optional<std::filesystem::path>& resources)
{
    // Not the library that answers okFrontPanel_Construct: one preloaded ahead of FrontPanel
    // answers it first. The loader matches a path by the file it names, however it is spelled.
    LoadedLibrary library = nullptr;
    if (resources) library = find_loaded_library(utf8_of_path(*resources / config::frontpanel_file_name));
    if (library == nullptr) library = find_loaded_library(config::frontpanel_file_name);
    const bool simulated = is_simulator_library(library);
    release_library(library);
    return simulated;
}

}  // namespace tessaro
