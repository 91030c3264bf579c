#pragma once

#include <string_view>

namespace tessaro {

// Every line the host writes to standard error starts with the executable's name.
inline constexpr std::string_view error_line_prefix = "fenwir-tessaro: ";

// Writes `prefix + text` and a line break to standard error as one write, so that lines
// from different threads do not interleave.
void write_error_line(std::string_view text);

}  // namespace tessaro
