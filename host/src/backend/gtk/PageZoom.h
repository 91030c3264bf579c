#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tessaro::gtk {

// Ctrl+plus (or Ctrl+=), Ctrl+minus and Ctrl+0, on the main keys or the keypad, zoom the page
// shown in `view` in steps from 50 % to 300 % and back to 100 %, as in a desktop browser.
void add_page_zoom_keys(GtkWindow* window, WebKitWebView* view);

}  // namespace tessaro::gtk
