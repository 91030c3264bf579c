#pragma once

#include <string_view>

#include <webkit2/webkit2.h>

#include "Backend.h"

namespace tessaro::gtk {

// Serves `scheme` on `context` from `serve`, as a secure origin of its own.
void register_page_scheme(WebKitWebContext* context, std::string_view scheme, PageFileServer serve);

}  // namespace tessaro::gtk
