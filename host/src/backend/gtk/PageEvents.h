#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace tessaro::gtk {

// Tells the page that `event` happened: the page script's listeners for it are called.
void raise_page_event(WebKitWebView* view, const std::string& event);

}  // namespace tessaro::gtk
