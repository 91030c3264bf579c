#include "EngineHelpers.h"

#include <dlfcn.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <system_error>

namespace tessaro::gtk {

namespace {

// The helpers' folder beside the loaded library (Debian, Arch) or in the prefix's libexec
// (Fedora): the first of them that exists, or nothing.
std::optional<std::filesystem::path> helper_folder()
{
    Dl_info library{};
    if (::dladdr(reinterpret_cast<void*>(&webkit_web_context_new_ephemeral), &library) == 0 ||
        library.dli_fname == nullptr) {
        return std::nullopt;
    }
    // The loader may name it by a linked folder (/lib for /usr/lib); WebKit names the real one.
    std::error_code error;
    const auto folder =
        std::filesystem::weakly_canonical(std::filesystem::path(library.dli_fname).parent_path(), error);
    if (error) return std::nullopt;
    for (const auto& candidate : {folder / "webkit2gtk-4.1", folder.parent_path() / "libexec" / "webkit2gtk-4.1"}) {
        if (std::filesystem::is_directory(candidate, error)) return candidate;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> why_engine_helpers_missing()
{
    const auto folder = helper_folder();
    if (!folder) return std::nullopt;
    for (const char* helper : {"WebKitNetworkProcess", "WebKitWebProcess"}) {
        const std::filesystem::path path = *folder / helper;
        if (!g_file_test(path.c_str(), G_FILE_TEST_IS_EXECUTABLE)) {
            return "the page engine's helper " + path.string() + " is missing";
        }
    }
    return std::nullopt;
}

}  // namespace tessaro::gtk
