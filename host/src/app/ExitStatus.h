#pragma once

#include <array>
#include <string_view>

namespace tessaro {

// How the program ends. The one table of its statuses: --help prints it, and the manual page and
// the README show the same lines (tests/e2e/cli.test.mjs compares them).
inline constexpr int exit_listed = 0;
inline constexpr int exit_not_listed = 1;
inline constexpr int exit_usage = 2;
inline constexpr int exit_installation = 3;
inline constexpr int exit_lock_timeout = 4;
inline constexpr int exit_output = 5;
inline constexpr int exit_no_window = 101;

struct ExitStatus {
    int status;
    std::string_view meaning;
};

inline constexpr std::array<ExitStatus, 7> exit_statuses = {{
    {exit_listed, "every attached module is listed (none attached included)"},
    {exit_not_listed,
     "a module is attached but not listed: it did not come up, this user may not open it, or FrontPanel did not "
     "find it"},
    {exit_usage, "a mistake on the command line"},
    {exit_installation,
     "the installation cannot look for units: no resources folder, the FrontPanel library or the FPGA file "
     "missing or unusable, or the inventory lock not the expected file"},
    {exit_lock_timeout, "another inventory held the lock longer than --timeout allowed"},
    {exit_output, "standard output could not be written"},
    {exit_no_window, "the window could not start"},
}};

}  // namespace tessaro
