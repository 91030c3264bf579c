#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tessaro::gtk {

// The window's actions "win.zoom-in", "win.zoom-out" and "win.zoom-reset" step the page shown
// in `view` from 50 % to 300 % and back to 100 %, as in a desktop browser; `application`, which
// `window` belongs to, binds them to Ctrl+plus (or Ctrl+=), Ctrl+minus and Ctrl+0, on the main
// keys or the keypad.
void add_page_zoom(GtkApplication* application, GtkWindow* window, WebKitWebView* view);

}  // namespace tessaro::gtk
