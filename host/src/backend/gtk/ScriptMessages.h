#pragma once

#include <webkit2/webkit2.h>

#include "PageDispatch.h"
#include "SystemFacts.h"

namespace tessaro::gtk {

// Installs the page-side call in `manager` and answers its messages: those of the page
// origin go to dispatch_page_call, others are refused. `facts` and `handler` must outlive
// the web view.
void install_page_calls(WebKitUserContentManager* manager, WebKitWebView* view, const SystemFacts& facts,
                        const CommandHandler& handler);

}  // namespace tessaro::gtk
