#pragma once

#include <memory>
#include <string>

#include "Backend.h"

namespace tessaro {

// The window backend's module, loaded and made, or why not.
struct BackendLoad {
    std::unique_ptr<Backend> backend;
    // The module is not installed beside the FrontPanel library: an installation of the
    // terminal program alone (the package fenwir-tessaro-cli without fenwir-tessaro).
    bool module_missing = false;
    std::string failure;
};

// Loads the window backend's module, found beside the FrontPanel library through the program's
// run path, and makes its backend.
BackendLoad load_backend();

// The one line that says an installation has no window, which package adds it, and how to
// list the units without it.
std::string no_window_line();

}  // namespace tessaro
