#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Backend.h"

namespace tessaro {

// The window backend's module, loaded and made, or why not.
struct BackendLoad {
    std::unique_ptr<Backend> backend;
    // The module failed to load and is in neither the resources folder nor beside the
    // FrontPanel library: an installation of the terminal program alone (fenwir-tessaro-cli
    // without fenwir-tessaro).
    bool module_missing = false;
    std::string failure;
};

// Loads the window backend's module, found beside the FrontPanel library through the program's
// run path, and makes its backend. `resources` is the program's resources folder, where a module
// that fails to load is looked for, to tell a missing one from a broken one.
BackendLoad load_backend(const std::optional<std::filesystem::path>& resources);

// The one line that says an installation has no window, which package adds it, and how to
// list the units without it.
std::string no_window_line();

}  // namespace tessaro
