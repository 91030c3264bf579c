/*
 * Turns a caller's char* path into a filesystem path, widening it first on Windows; null or empty
 * text gives an empty path.
 */
#include "CallerPath.h"

#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace fpsim {

std::filesystem::path caller_path(const char* text)
{
    if (text == nullptr || *text == '\0') return {};
#ifdef _WIN32
    // The size includes the terminator: "ab" gives 3, later trimmed to 2; 0 means the conversion
    // failed.
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 1) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
    wide.resize(static_cast<std::size_t>(size - 1));
    return wide;
#else
    return text;
#endif
}

}  // namespace fpsim
