#include "ScriptMessages.h"

#include <memory>
#include <string>
#include <variant>

#include "InjectedScript.h"
#include "MainThread.h"
#include "PageMessage.h"
#include "PageOrigin.h"

namespace tessaro::gtk {

namespace {

struct Calls {
    WebKitWebView* view;
    const SystemFacts* facts;
    const CommandHandler* handler;
};

// The page's pending call. Settled on the main thread; if it is dropped unsettled (the
// program is ending), its references are still given back there.
struct PendingReply {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
};

Resolver resolver_for(WebKitScriptMessageReply* reply, JSCContext* context)
{
    std::shared_ptr<PendingReply> pending(
        new PendingReply{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(context))},
        [](PendingReply* p) {
            run_on_main_thread([p] {
                webkit_script_message_reply_unref(p->reply);
                g_object_unref(p->context);
                delete p;
            });
        });
    return [pending](Reply outcome) {
        run_on_main_thread([pending, text = reply_text(outcome)] {
            JSCValue* value = jsc_value_new_string(pending->context, text.c_str());
            webkit_script_message_reply_return_value(pending->reply, value);
            g_object_unref(value);
        });
    };
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data)
{
    const auto& calls = *static_cast<const Calls*>(data);
    const Resolver resolve = resolver_for(reply, jsc_value_get_context(message));

    const char* uri = webkit_web_view_get_uri(calls.view);
    if (uri == nullptr || !is_page_origin_uri(uri)) {
        resolve(Reply::error("refused: the page is not served by this program"));
        return TRUE;
    }
    if (!jsc_value_is_string(message)) {
        resolve(Reply::error("message is not JSON text"));
        return TRUE;
    }
    std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(message), &g_free);
    auto parsed = parse_page_message(text ? text.get() : "");
    if (auto* error = std::get_if<std::string>(&parsed)) {
        resolve(Reply::error(*error));
        return TRUE;
    }
    dispatch_page_call(std::move(std::get<PageCall>(parsed)), resolve, *calls.facts, *calls.handler);
    return TRUE;
}

}  // namespace

void install_page_calls(WebKitUserContentManager* manager, WebKitWebView* view, const SystemFacts& facts,
                        const CommandHandler& handler)
{
    WebKitUserScript* script = webkit_user_script_new(injected_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);

    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "tessaro", nullptr);
    g_signal_connect_data(manager, "script-message-with-reply-received::tessaro", G_CALLBACK(on_message),
                          new Calls{view, &facts, &handler},
                          [](gpointer p, GClosure*) { delete static_cast<Calls*>(p); }, GConnectFlags{});
}

}  // namespace tessaro::gtk
