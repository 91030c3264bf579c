#include <windows.h>

#include <string>

#include "Platform.h"

namespace tessaro {

namespace {

constexpr const char* build_arch()
{
#if defined(__x86_64__) || defined(_M_X64)
    return "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    return "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
    return "x86";
#else
    return "unknown";
#endif
}

// "major.minor.build" of the running Windows. GetVersionEx answers what the program's manifest
// claims to support, so ntdll's own call is asked.
std::string windows_version()
{
    using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return {};
    const auto get_version =
        reinterpret_cast<GetVersion>(reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlGetVersion")));
    if (get_version == nullptr) return {};
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (get_version(&info) != 0) return {};
    return std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) + "." +
           std::to_string(info.dwBuildNumber);
}

}  // namespace

SystemFacts current_system_facts()
{
    SystemFacts facts;
    facts.arch = build_arch();
    // The names Node.js and its tools give Windows, as "linux" and "Linux" on Linux.
    facts.platform = "win32";
    facts.os_type = "Windows_NT";
    facts.os_version = windows_version();
    facts.temp_dir = temporary_folder();
    return facts;
}

}  // namespace tessaro
