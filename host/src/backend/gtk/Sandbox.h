#pragma once

#include <webkit2/webkit2.h>

namespace tessaro::gtk {

// Runs the context's web processes under bubblewrap when it can run here and can bind every
// path WebKit's launcher will give it; otherwise says why in one line on standard error and
// leaves them unconfined, so that the window still comes up (WebKit would abort the program).
// Before the context starts its first web process.
void confine_web_processes(WebKitWebContext* context);

}  // namespace tessaro::gtk
