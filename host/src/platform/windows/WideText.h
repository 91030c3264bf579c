#pragma once

#include <string>
#include <string_view>

// Windows speaks UTF-16 in its wide-character calls; the program keeps its text in UTF-8.
namespace tessaro {

// UTF-8 of the UTF-16 text; unpaired surrogates become U+FFFD.
std::string utf8_from_wide(std::wstring_view wide);

// UTF-16 of the UTF-8 text; invalid bytes become U+FFFD.
std::wstring wide_from_utf8(std::string_view utf8);

}  // namespace tessaro
