#pragma once

#include <string>
#include <string_view>

namespace tessaro {

bool is_valid_utf8(std::string_view bytes);

// Well-formed sequences kept, each maximal ill-formed subpart replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace tessaro
