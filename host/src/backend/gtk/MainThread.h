#pragma once

#include <functional>

namespace tessaro::gtk {

// Runs `work` on the GTK main loop's thread: at once when called there, otherwise as soon
// as the loop gets to it. WebKit objects are touched only from there.
void run_on_main_thread(std::function<void()> work);

}  // namespace tessaro::gtk
