/*
 * Builds the complete line in memory before the single fwrite, then flushes it at once.
 */
#include "ErrorLine.h"

#include <cstdio>
#include <string>

namespace tessaro {

void write_error_line(std::string_view text)
{
    std::string line(error_line_prefix);
    line.append(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace tessaro
