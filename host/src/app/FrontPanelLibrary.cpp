#include "FrontPanelLibrary.h"

#include <cstring>

#include "LoadedLibrary.h"
#include "SharedFacts.h"
#include "Utf8.h"

namespace tessaro {
namespace {

// Exported only by the simulator, in every build of it.
constexpr const char* simulator_symbol = "okFrontPanelSim_Identify";

// In the vendor's library since long before 5.2, but not in every FrontPanel: looked up, not linked.
constexpr const char* version_symbol = "okFrontPanel_GetAPIVersionString";

std::string_view major_of(std::string_view version)
{
    return version.substr(0, version.find('.'));
}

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

FrontPanelLibrary describe_frontpanel_library(void* handle, std::string path)
{
    FrontPanelLibrary library{std::move(path), std::nullopt, is_simulator_library(handle)};
    using VersionString = const char* (*)();
    const auto version_string = reinterpret_cast<VersionString>(library_symbol(handle, version_symbol));
    const char* text = version_string == nullptr ? nullptr : version_string();
    // A version is short; whatever the library says beyond that is not one.
    if (text != nullptr) library.version = std::string(text, ::strnlen(text, 64));
    return library;
}

std::optional<FrontPanelLibrary> loaded_frontpanel_library()
{
    // FrontPanel under the name the program asked the loader for, not whichever object answers
    // its calls first: a library preloaded ahead of it (a call recorder, a debugging shim) does.
    // Else, loaded under another name, the object the program's own calls bind to.
    const auto describe = [](LoadedLibrary library) -> std::optional<FrontPanelLibrary> {
        std::string path = library_file(library);
        std::optional<FrontPanelLibrary> described;
        if (!path.empty()) described = describe_frontpanel_library(library, std::move(path));
        release_library(library);
        return described;
    };
    if (auto library = describe(find_loaded_library(config::frontpanel_file_name))) return library;
    if (auto library = describe(library_defining("okFrontPanel_Construct"))) return library;
    return std::nullopt;
}

bool same_major_release(std::string_view version)
{
    const std::string_view major = major_of(version);
    return !major.empty() && major == major_of(frontpanel_written_for);
}

nlohmann::json frontpanel_library_json(const std::optional<FrontPanelLibrary>& library)
{
    if (!library) return nullptr;
    return {
        {"path", library->path},
        {"same_major", library->version ? nlohmann::json(same_major_release(*library->version)) : nullptr},
        {"simulator", library->simulator},
        {"version", library->version ? nlohmann::json(*library->version) : nullptr},
        {"written_for", frontpanel_written_for},
    };
}

}  // namespace tessaro
