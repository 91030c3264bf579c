#include "LoadedLibrary.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <cstdio>
#include <iostream>
#include <vector>

#include "Console.h"
#include "WideText.h"

namespace tessaro {
namespace {

HMODULE module_of(LoadedLibrary library)
{
    return static_cast<HMODULE>(library);
}

// The system's text for an error code, without its line break.
std::string system_message(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text, length);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code) : utf8_from_wide(message);
}

}  // namespace

LoadedLibrary find_loaded_library(const std::string& name)
{
    // Takes a reference, as dlopen with RTLD_NOLOAD does: release_library gives it back.
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(0, wide_from_utf8(name).c_str(), &module)) return nullptr;
    return module;
}

LoadedLibrary library_defining(const char* symbol)
{
    // The modules in load order, the program first: the order its imports are bound in.
    std::vector<HMODULE> modules(64);
    DWORD needed = 0;
    for (;;) {
        const auto size = static_cast<DWORD>(modules.size() * sizeof(HMODULE));
        if (!EnumProcessModules(GetCurrentProcess(), modules.data(), size, &needed)) return nullptr;
        if (needed <= size) break;
        modules.resize(needed / sizeof(HMODULE));
    }
    modules.resize(needed / sizeof(HMODULE));
    for (HMODULE module : modules) {
        if (GetProcAddress(module, symbol) == nullptr) continue;
        HMODULE referenced = nullptr;
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(module),
                               &referenced)) {
            return referenced;
        }
    }
    return nullptr;
}

void release_library(LoadedLibrary library)
{
    if (library != nullptr) FreeLibrary(module_of(library));
}

void* library_symbol(LoadedLibrary library, const char* symbol)
{
    if (library == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module_of(library), symbol));
}

std::string library_file(LoadedLibrary library)
{
    if (library == nullptr) return {};
    // The wide-character call, whose buffer grows until the whole path fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module_of(library), path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return utf8_from_wide(path);
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
}

LoadedLibrary load_library(const std::string& path, std::string& failure)
{
    HMODULE module = LoadLibraryW(wide_from_utf8(path).c_str());
    if (module == nullptr) failure = path + ": " + system_message(GetLastError());
    return module;
}

void end_process_now(int status)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // The shell the program was started from gets its console back as it was.
    restore_console();
    // Not ExitProcess: that would run each DLL's detach, FrontPanel's static destructors among
    // them, under a worker that may still be inside it.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    // TerminateProcess does not return for the process itself.
    for (;;) Sleep(INFINITE);
}

}  // namespace tessaro
