#include "BackendModule.h"

#include <dlfcn.h>

namespace tessaro {

std::unique_ptr<Backend> load_backend(std::string& failure)
{
    // Kept loaded for the life of the process.
    void* module = ::dlopen(TESSARO_BACKEND_MODULE, RTLD_NOW | RTLD_LOCAL);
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
