#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessaro {

bool is_valid_utf8(std::string_view bytes);

// Well-formed sequences kept, each maximal ill-formed subpart replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The path that UTF-8 text spells, and the UTF-8 text of a path. The same bytes on Linux; on
// Windows a path's narrow strings stand for the ANSI code page, which cannot spell every name.
std::filesystem::path path_from_utf8(std::string_view text);
// Empty for a Windows path that no UTF-8 spells (an unpaired surrogate).
std::string utf8_of_path(const std::filesystem::path& path);

}  // namespace tessaro
