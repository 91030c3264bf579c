#include "BackendModule.h"

#include <filesystem>
#include <system_error>

#include "FrontPanelLibrary.h"
#include "LoadedLibrary.h"
#include "Utf8.h"

namespace tessaro {

namespace {

// The module sits beside the FrontPanel library the loader found through the program's run
// path (not a library preloaded ahead of it). dlopen's own search would use the run path of its
// caller, which a sanitizer's interceptor of dlopen takes the place of; it is left for a
// FrontPanel linked from elsewhere.
std::string module_path()
{
    if (const auto frontpanel = loaded_frontpanel_library()) {
        const std::filesystem::path folder = path_from_utf8(frontpanel->path).parent_path();
        std::error_code error;
        if (folder.is_absolute() && std::filesystem::exists(folder / TESSARO_BACKEND_MODULE, error)) {
            return utf8_of_path(folder / TESSARO_BACKEND_MODULE);
        }
    }
    return TESSARO_BACKEND_MODULE;
}

}  // namespace

std::unique_ptr<Backend> load_backend(std::string& failure)
{
    // Kept loaded for the life of the process.
    std::string error;
    LoadedLibrary module = load_library(module_path(), error);
    if (module == nullptr) {
        failure = "cannot load the window backend: " + error;
        return nullptr;
    }
    using Entry = Backend* (*)();
    const auto entry = reinterpret_cast<Entry>(library_symbol(module, "tessaro_make_backend"));
    if (entry == nullptr) {
        failure = std::string("the window backend ") + TESSARO_BACKEND_MODULE + " has no entry";
        return nullptr;
    }
    return std::unique_ptr<Backend>(entry());
}

}  // namespace tessaro
