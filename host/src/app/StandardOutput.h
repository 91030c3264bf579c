#pragma once

#include <string_view>

namespace tessaro {

// Writes `text` on standard output, flushed, and returns the status to end with: `status`, or
// exit_output after a line on standard error saying why it could not be written (a full disk, a
// closed stream). A reader that closed its end of a pipe early (`| head`) had what it wanted: no
// failure, nothing said.
int write_output(std::string_view text, int status);

}  // namespace tessaro
