#include "FrontPanelLibrary.h"

#include "FrontPanelKind.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "SharedFacts.h"

namespace tessaro {
namespace {

// In the vendor's library since long before 5.2, but not in every FrontPanel: looked up, not linked.
constexpr const char* version_symbol = "okFrontPanel_GetAPIVersionString";

std::string real_path(const char* name)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::weakly_canonical(name, error);
    return error ? std::string(name) : path.string();
}

std::string_view major_of(std::string_view version)
{
    return version.substr(0, version.find('.'));
}

}  // namespace

FrontPanelLibrary describe_frontpanel_library(void* handle, std::string path)
{
    FrontPanelLibrary library{std::move(path), std::nullopt, is_simulator_library(handle)};
    using VersionString = const char* (*)();
    const auto version_string =
        handle == nullptr ? nullptr : reinterpret_cast<VersionString>(::dlsym(handle, version_symbol));
    const char* text = version_string == nullptr ? nullptr : version_string();
    // A version is short; whatever the library says beyond that is not one.
    if (text != nullptr) library.version = std::string(text, ::strnlen(text, 64));
    return library;
}

std::optional<FrontPanelLibrary> loaded_frontpanel_library()
{
    // FrontPanel under the name the program asked the loader for, not whichever object answers
    // its calls first: a library preloaded ahead of it (a call recorder, a debugging shim) does.
    if (void* handle = ::dlopen(config::frontpanel_file_name, RTLD_LAZY | RTLD_NOLOAD)) {
        const link_map* map = nullptr;
        std::optional<FrontPanelLibrary> library;
        if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr &&
            *map->l_name != '\0') {
            library = describe_frontpanel_library(handle, real_path(map->l_name));
        }
        ::dlclose(handle);
        if (library) return library;
    }
    // Loaded under another name: the object the program's own calls bind to.
    void* construct = ::dlsym(RTLD_DEFAULT, "okFrontPanel_Construct");
    Dl_info info{};
    if (construct == nullptr || ::dladdr(construct, &info) == 0 || info.dli_fname == nullptr) return std::nullopt;
    // Already loaded: this only takes another reference to it.
    void* handle = ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    FrontPanelLibrary library = describe_frontpanel_library(handle, real_path(info.dli_fname));
    if (handle != nullptr) ::dlclose(handle);
    return library;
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
