/*
 * Converts text between UTF-16 and UTF-8 with the Windows calls, each made twice: first to learn
 * the size, then to fill a string of exactly that size.
 */
#include "WideText.h"

#include <windows.h>

namespace tessaro {

std::string utf8_from_wide(std::wstring_view wide)
{
    // The conversion call fails on a length of 0, so empty text is answered here.
    if (wide.empty()) return {};
    // Passing the length means the view needs no terminator, and none is counted in the size.
    const int length = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring wide_from_utf8(std::string_view utf8)
{
    if (utf8.empty()) return {};
    const int length = static_cast<int>(utf8.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, out.data(), size);
    return out;
}

}  // namespace tessaro
