#pragma once

#include <string>
#include <string_view>

namespace tessaro {

// What the page's built-in queries report about the machine.
struct SystemFacts {
    std::string arch;        // the architecture the program was built for, "x86_64"
    std::string platform;    // "linux"
    std::string os_version;  // the distribution's VERSION_ID, "12" on Debian 12
    std::string os_type;     // "Linux"
    std::string temp_dir;    // $TMPDIR or /tmp
    // Whether the FrontPanel library loaded is the simulator; filled in by the program.
    bool simulated_units = false;
};

// The value of `key` in os-release text (KEY=value lines, values optionally quoted);
// empty when absent.
std::string os_release_value(std::string_view os_release, std::string_view key);

}  // namespace tessaro
