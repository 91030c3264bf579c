/*
 * Wraps the dynamic loader's calls. Both lookups end in dlopen, which adds a reference to the
 * library, so each non-null result needs its own release_library.
 */
#include "LoadedLibrary.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace tessaro {

LoadedLibrary find_loaded_library(const std::string& name)
{
    return ::dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
}

LoadedLibrary library_defining(const char* symbol)
{
    void* address = ::dlsym(RTLD_DEFAULT, symbol);
    Dl_info info{};
    // dladdr tells only the file name; opening that name again is what yields a handle with a
    // reference.
    if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return nullptr;
    return find_loaded_library(info.dli_fname);
}

void release_library(LoadedLibrary library)
{
    if (library != nullptr) ::dlclose(library);
}

void* library_symbol(LoadedLibrary library, const char* symbol)
{
    return library == nullptr ? nullptr : ::dlsym(library, symbol);
}

std::string library_file(LoadedLibrary library)
{
    const link_map* map = nullptr;
    // The main program's own entry has an empty name, so it gives an empty result too.
    if (library == nullptr || ::dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        map->l_name == nullptr || *map->l_name == '\0') {
        return {};
    }
    std::error_code error;
    const std::filesystem::path path = std::filesystem::weakly_canonical(map->l_name, error);
    return error ? std::string(map->l_name) : path.string();
}

LoadedLibrary load_library(const std::string& path, std::string& failure)
{
    // RTLD_NOW makes unresolved functions fail here rather than at their first call; RTLD_LOCAL
    // keeps the library's symbols out of the global lookup.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = ::dlerror();
        failure = error != nullptr ? error : path;
    }
    return library;
}

void end_process_now(int status)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace tessaro
