#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "Backend.h"

namespace tessaro::gtk {

// The page script's channel: WebKit's reply-capable message handler "tessaro".
inline constexpr const char* message_channel =
    "window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tessaro";
inline constexpr const char* post_function = "(text) => window.webkit.messageHandlers.tessaro.postMessage(text)";

// Installs `script` in `manager` and hands the messages posted to "tessaro" to `receive`,
// with the URI of `view`'s document.
void install_page_script(WebKitUserContentManager* manager, WebKitWebView* view, const std::string& script,
                         MessageReceiver receive);

}  // namespace tessaro::gtk
