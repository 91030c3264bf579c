#include "BackendModule.h"

#include <dlfcn.h>

#include <filesystem>

#include "okFrontPanel.h"

namespace tessaro {

namespace {

// The module sits beside the FrontPanel library, in the folder the loader found that one in
// through the program's run path. dlopen's own search would use the run path of its caller,
// which a sanitizer's interceptor of dlopen takes the place of.
std::string module_path()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&okFrontPanel_Construct), &info) != 0 && info.dli_fname != nullptr) {
        const std::filesystem::path frontpanel(info.dli_fname);
        if (frontpanel.is_absolute()) return (frontpanel.parent_path() / TESSARO_BACKEND_MODULE).string();
    }
    return TESSARO_BACKEND_MODULE;
}

}  // namespace

std::unique_ptr<Backend> load_backend(std::string& failure)
{
    // Kept loaded for the life of the process.
    void* module = ::dlopen(module_path().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = ::dlerror();
        failure = std::string("cannot load the window backend: ") + (error ? error : TESSARO_BACKEND_MODULE);
        return nullptr;
    }
    using Entry = Backend* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(module, "tessaro_make_backend"));
    if (entry == nullptr) {
        failure = std::string("the window backend ") + TESSARO_BACKEND_MODULE + " has no entry";
        return nullptr;
    }
    return std::unique_ptr<Backend>(entry());
}

}  // namespace tessaro
