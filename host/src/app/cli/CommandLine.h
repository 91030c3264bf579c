#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>

#include "ExitStatus.h"
#include "FrontPanelLibrary.h"
#include "InventoryLock.h"

namespace tessaro {

// What the program was asked to do, read before anything else is loaded.
struct CommandLine {
    enum class Action { window, help, version, list };
    Action action = Action::window;
    bool json = false;  // --list prints one JSON document instead of the table
    // --list waits this long at most for another inventory to let go of the lock; none: for ever.
    std::optional<std::chrono::milliseconds> timeout;
    // A wrong option or a stray argument, named in one line; the program then ends with exit_usage.
    std::string error;
};

// Reads the arguments after the program's name.
CommandLine parse_command_line(std::span<const char* const> arguments);

// --help's text.
std::string usage_text();

// --version's text: the program's name and version, the FrontPanel library it loaded, and the
// inventory lock it takes.
std::string version_text(const std::optional<FrontPanelLibrary>& library, const InventoryLockPlace& lock);

}  // namespace tessaro
