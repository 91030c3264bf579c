#pragma once

#include <optional>
#include <string>

// The shared libraries of this process, asked of the system's loader: dlopen and dladdr on Linux,
// GetModuleHandleExW and GetProcAddress on Windows. Each platform folder defines these.
namespace tessaro {

// A library this process has loaded; the value is the loader's own (a dlopen handle, an HMODULE).
using LoadedLibrary = void*;

// The library loaded under `name` (a path, or the bare file name the loader matched), without
// loading it; nullptr when none is. Give it back with release_library.
LoadedLibrary find_loaded_library(const std::string& name);

// The loaded library whose code holds `symbol`, looked up as the program's own calls bind it:
// the first library loaded that defines it. nullptr when none does. Give it back with
// release_library.
LoadedLibrary library_defining(const char* symbol);

// Gives back what find_loaded_library and library_defining took; nullptr is allowed.
void release_library(LoadedLibrary library);

// The address of `symbol` in `library`; nullptr when it has none, or when `library` is nullptr.
void* library_symbol(LoadedLibrary library, const char* symbol);

// The file `library` was loaded from, as an absolute UTF-8 path; empty when it cannot be told.
std::string library_file(LoadedLibrary library);

// Loads the library at `path` for the rest of the process's life, or says why not in `failure`.
LoadedLibrary load_library(const std::string& path, std::string& failure);

// Ends the process with `status` at once, flushing the C and C++ streams and nothing else: no
// static destructor runs and no thread is waited for.
[[noreturn]] void end_process_now(int status);

}  // namespace tessaro
