#include "FrontPanelLibrary.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace tessaro {
namespace {

// In the vendor's library since long before 5.2, but not in every FrontPanel: looked up, not linked.
constexpr const char* version_symbol = "okFrontPanel_GetAPIVersionString";

std::string_view major_of(std::string_view version)
{
    return version.substr(0, version.find('.'));
}

}  // namespace

FrontPanelLibrary describe_frontpanel_library(void* handle, std::string path)
{
    FrontPanelLibrary library{std::move(path), std::nullopt};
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
    // The object the program's own calls bind to: the first in the global scope to define one.
    void* construct = ::dlsym(RTLD_DEFAULT, "okFrontPanel_Construct");
    Dl_info info{};
    if (construct == nullptr || ::dladdr(construct, &info) == 0 || info.dli_fname == nullptr) return std::nullopt;
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(info.dli_fname, error);
    if (error) path = info.dli_fname;
    // Already loaded: this only takes another reference to it.
    void* handle = ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    FrontPanelLibrary library = describe_frontpanel_library(handle, path.string());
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
        {"version", library->version ? nlohmann::json(*library->version) : nullptr},
        {"written_for", frontpanel_written_for},
    };
}

}  // namespace tessaro
