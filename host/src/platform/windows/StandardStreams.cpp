#include "StandardStreams.h"

namespace tessaro {

// A Windows process started without a standard stream has no handle there, and the C runtime
// hands out no descriptor below 3 for files it opens: nothing to guard.
void guard_standard_streams() {}

// Windows has no SIGPIPE: a write to a closed pipe already fails, with EPIPE or EINVAL.
void report_broken_pipes() {}

}  // namespace tessaro
