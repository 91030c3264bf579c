#pragma once

#include <string_view>

namespace tessaro {

// Writes the executable's name, ": ", `text` and a line break to standard error as one write, so that lines
// from different threads do not interleave.
void write_error_line(std::string_view text);

}  // namespace tessaro
