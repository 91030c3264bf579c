#include "PageEvents.h"

#include <nlohmann/json.hpp>

namespace tessaro::gtk {

void raise_page_event(WebKitWebView* view, const std::string& event)
{
    // A page that has not started yet, or that is not ours, has no listeners to call.
    const std::string script =
        "window.__TESSARO__ && window.__TESSARO__.raise && window.__TESSARO__.raise(" + nlohmann::json(event).dump() +
        ");";
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tessaro::gtk
