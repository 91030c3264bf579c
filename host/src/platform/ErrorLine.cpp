/*
 * Assembles prefix, text and line break in one string, then hands it to stderr in a single call.
 */
#include "ErrorLine.h"

#include <cstdio>
#include <string>

#include "SharedFacts.h"

namespace tessaro {

void write_error_line(std::string_view text)
{
    std::string line(config::executable_name);
    line.append(": ").append(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace tessaro
