#pragma once

#include <span>

#include <webkit2/webkit2.h>

#include "PageFile.h"

namespace tessaro::gtk {

// Serves the page origin from `table`, which must outlive the context.
void register_page_scheme(WebKitWebContext* context, std::span<const PageFile> table);

}  // namespace tessaro::gtk
