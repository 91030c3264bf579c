/*
 * Times the first drawn list view from inside the page. The script added at document start watches
 * the document until an element of class `device_list` appears, then posts one message after the
 * next frame; on_mark answers it by printing the monotonic clock.
 */
#include "ListViewMark.h"

#include <time.h>

#include <cstdio>

namespace tessaro::gtk {

namespace {

// rAF runs just before the frame is drawn; a task queued from it runs after.
constexpr const char* mark_script = R"js(
(() => {
  const report = () => requestAnimationFrame(() => setTimeout(() =>
    window.webkit.messageHandlers.tessaroBench.postMessage('list-view'), 0));
  const observer = new MutationObserver(() => {
    if (!document.querySelector('.device_list')) return;
    observer.disconnect();
    report();
  });
  observer.observe(document, { childList: true, subtree: true });
})();
)js";

void on_mark(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanoseconds are padded to nine digits, so 5 s and 42 ns print as 5.000000042.
    std::printf("tessaro-bench list-view %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
    // Standard output into a pipe is buffered in blocks: unflushed, the line would reach its
    // reader late.
    std::fflush(stdout);
}

}  // namespace

void install_list_view_mark(WebKitUserContentManager* manager)
{
    WebKitUserScript* script = webkit_user_script_new(mark_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler(manager, "tessaroBench");
    g_signal_connect(manager, "script-message-received::tessaroBench", G_CALLBACK(on_mark), nullptr);
}

}  // namespace tessaro::gtk
