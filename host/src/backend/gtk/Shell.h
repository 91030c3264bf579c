#pragma once

#include <optional>
#include <span>
#include <string>

#include "PageDispatch.h"
#include "PageFile.h"
#include "SystemFacts.h"

namespace tessaro::gtk {

struct ShellSetup {
    std::span<const PageFile> page;
    SystemFacts facts;
    CommandHandler handler;
    // Lets WebKitWebDriver drive the window; for tests only.
    bool test_automation = false;
    // Prints when the unit list is first drawn; for benchmarks only.
    bool bench_marks = false;
    // The simulator's scenario file, watched like the USB bus; empty for none.
    std::string scenario_file;
};

// Opens the window "main" on the page and runs the event loop until the window is closed.
// Returns the error when the shell cannot start.
std::optional<std::string> run_shell(const ShellSetup& setup);

}  // namespace tessaro::gtk
