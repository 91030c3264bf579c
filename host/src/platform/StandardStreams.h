#pragma once

namespace tessaro {

// First thing in the process, before anything opens a file: a standard stream the program was
// started without (`>&-`) gets /dev/null opened the wrong way round, so that no file opened
// later takes its number and a write to it still fails, as to a closed stream.
void guard_standard_streams();

// From now on a write to a pipe whose reader has gone fails (EPIPE) instead of ending the
// process, so that the program can tell it apart from other failed writes.
void report_broken_pipes();

}  // namespace tessaro
