/*
 * Puts the page script into the view's content manager and passes what the page posts to a
 * receiver, with a sender for the answer. A message goes from WebKit's signal to on_message, which
 * adds the document's URI and wraps the reply with sender_for. The sender may outlive the handler,
 * since it holds its own references.
 */
#include "ScriptMessages.h"

#include <memory>

#include "MainThread.h"

namespace tessaro::gtk {

namespace {

struct Channel {
    WebKitWebView* view;
    MessageReceiver receive;
};

// The page's pending call. Answered on the main thread; if it is dropped unanswered (the
// program is ending), its references are still given back there.
struct PendingReply {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
};

ReplySender sender_for(WebKitScriptMessageReply* reply, JSCContext* context)
{
    // Copies of the sender share this one record. The deleter runs on whichever thread drops the
    // last copy, so it posts the unrefs instead of doing them in place.
    std::shared_ptr<PendingReply> pending(
        new PendingReply{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(context))},
        [](PendingReply* p) {
            run_on_main_thread([p] {
                webkit_script_message_reply_unref(p->reply);
                g_object_unref(p->context);
                delete p;
            });
        });
    return [pending](std::string text) {
        JSCValue* value = jsc_value_new_string(pending->context, text.c_str());
        // WebKit takes its own reference to the value, so the one made above is released next.
        webkit_script_message_reply_return_value(pending->reply, value);
        g_object_unref(value);
    };
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data)
{
    const auto& channel = *static_cast<const Channel*>(data);
    ReplySender send = sender_for(reply, jsc_value_get_context(message));
    const char* uri = webkit_web_view_get_uri(channel.view);
    const std::optional<std::string_view> page_uri = uri ? std::optional<std::string_view>(uri) : std::nullopt;
    // A message that is no string is not converted: the receiver gets no text but still gets the
    // sender, so it can answer.
    if (!jsc_value_is_string(message)) {
        channel.receive(page_uri, std::nullopt, std::move(send));
        return TRUE;
    }
    std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(message), &g_free);
    // Both views borrow memory, and the text is freed on return, so a receiver must copy what it
    // keeps.
    channel.receive(page_uri, std::string_view(text ? text.get() : ""), std::move(send));
    return TRUE;
}

}  // namespace

void install_page_script(WebKitUserContentManager* manager, WebKitWebView* view, const std::string& script,
                         MessageReceiver receive)
{
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, user_script);
    webkit_user_script_unref(user_script);

    // The name must match the signal detail below, or on_message is not called.
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "tessaro", nullptr);
    g_signal_connect_data(
        manager, "script-message-with-reply-received::tessaro", G_CALLBACK(on_message),
        new Channel{view, std::move(receive)}, [](gpointer p, GClosure*) { delete static_cast<Channel*>(p); },
        GConnectFlags{});
}

}  // namespace tessaro::gtk
