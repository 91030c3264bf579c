#pragma once

#include <memory>
#include <string>

#include "Backend.h"

namespace tessaro {

// Loads the window backend's module, found beside the FrontPanel library through the program's
// run path, and makes its backend; null, with `failure` saying why, when it cannot.
std::unique_ptr<Backend> load_backend(std::string& failure);

}  // namespace tessaro
