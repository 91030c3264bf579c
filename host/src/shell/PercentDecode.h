#pragma once

#include <string>
#include <string_view>

namespace tessaro {

// Decodes %XX escapes and reads the result as UTF-8: every ill-formed sequence becomes one
// U+FFFD per maximal subpart, as Unicode recommends. A '%' not followed by two hex digits
// stays as it is.
std::string percent_decode_lossy(std::string_view text);

}  // namespace tessaro
