#include "BackendModule.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "FrontPanelLibrary.h"
#include "LoadedLibrary.h"
#include "SharedFacts.h"
#include "Utf8.h"

namespace tessaro {

namespace {

// The module sits beside the FrontPanel library the loader found through the program's run
// path (not a library preloaded ahead of it). dlopen's own search would use the run path of its
// caller, which a sanitizer's interceptor of dlopen takes the place of; it is left for a
// FrontPanel linked from elsewhere, and for one whose link in the resources folder leads away
// from it (an install's alternatives).
std::optional<std::filesystem::path> module_beside_frontpanel()
{
    if (const auto frontpanel = loaded_frontpanel_library()) {
        const std::filesystem::path folder = path_from_utf8(frontpanel->path).parent_path();
        std::error_code error;
        if (folder.is_absolute() && std::filesystem::exists(folder / TESSARO_BACKEND_MODULE, error)) {
            return folder / TESSARO_BACKEND_MODULE;
        }
    }
    return std::nullopt;
}

}  // namespace

BackendLoad load_backend(const std::optional<std::filesystem::path>& resources)
{
    BackendLoad load;
    const auto beside = module_beside_frontpanel();
    // Kept loaded for the life of the process.
    std::string error;
    LoadedLibrary module = load_library(beside ? utf8_of_path(*beside) : TESSARO_BACKEND_MODULE, error);
    if (module == nullptr) {
        std::error_code ignored;
        load.module_missing =
            !beside && !(resources && std::filesystem::exists(*resources / TESSARO_BACKEND_MODULE, ignored));
        load.failure = "cannot load the window backend: " + error;
        return load;
    }
    using Entry = Backend* (*)();
    const auto entry = reinterpret_cast<Entry>(library_symbol(module, "tessaro_make_backend"));
    if (entry == nullptr) {
        load.failure = std::string("the window backend ") + TESSARO_BACKEND_MODULE + " has no entry";
        return load;
    }
    load.backend.reset(entry());
    return load;
}

// The package that adds the window is named after the executable (debian/control).
std::string no_window_line()
{
    const std::string name(config::executable_name);
    return "this installation has no window: the package " + name + " adds it; '" + name + " --list' lists the units";
}

}  // namespace tessaro
