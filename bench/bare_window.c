/* The obvious way to show the page, as the reference for `make bench`: a GTK 3 window with a
 * default WebKit view, the built page read from disk through a custom scheme, and a stand-in
 * host that answers the header queries at once and device_list after DELAY_MS.
 * Usage: bare_window PAGE_DIR DEVICE_LIST_JSON DELAY_MS */
#include <gtk/gtk.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

/* Set once from argv in main before the GTK loop starts; the callbacks below only read them.
   device_list is pasted into a reply as it stands, so it has to be valid JSON. */
static const char *page_dir, *device_list;
static guint delay_ms;

/* Gives the page an invoke that returns a promise: the command goes out as a JSON string to the
   "host" handler, and the string that comes back is parsed. An "ok" key resolves the promise, even
   when its value is null or false; a reply without one rejects with its error. */
static const char invoke_script[] =
    "window.__TESSARO__ = Object.freeze({ invoke: (cmd, args = {}) =>"
    "  window.webkit.messageHandlers.host.postMessage(JSON.stringify({ cmd, args })).then((reply) => {"
    "    const message = JSON.parse(reply);"
    "    if ('ok' in message) return message.ok;"
    "    throw message.error;"
    "  }) });";

/* Answers one request of the bare scheme from page_dir. The path "/" becomes index.html; another
   path, such as "/a/b.js", is joined below page_dir. A file that can't be read ends the request
   with the GLib error. */
static void serve(WebKitURISchemeRequest* request, gpointer data)
{
    (void)data;
    const char* path = webkit_uri_scheme_request_get_path(request);
    char* file = g_build_filename(page_dir, strcmp(path, "/") == 0 ? "index.html" : path, NULL);
    char* bytes = NULL;
    gsize size = 0;
    GError* error = NULL;
    if (!g_file_get_contents(file, &bytes, &size, &error)) {
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
    } else {
        char* type = g_content_type_guess(file, (const guchar*)bytes, size, NULL);
        char* mime = g_content_type_get_mime_type(type);
        /* The stream takes over bytes and releases them with g_free, so they must not be freed
           here as well. */
        GInputStream* stream = g_memory_input_stream_new_from_data(bytes, (gssize)size, g_free);
        webkit_uri_scheme_request_finish(request, stream, (gint64)size, mime);
        g_object_unref(stream);
        g_free(mime);
        g_free(type);
    }
    g_free(file);
}

/* Wraps json as the "ok" member of the reply. The text is inserted unquoted, so a string value
   must bring its own quotes: "\"12\"" becomes {"ok":"12"}. */
static void answer(WebKitScriptMessageReply* reply, JSCContext* context, const char* json)
{
    char* text = g_strdup_printf("{\"ok\":%s}", json);
    JSCValue* value = jsc_value_new_string(context, text);
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    g_free(text);
}

/* What a delayed answer needs after on_message has returned; holds one reference on each member. */
typedef struct {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
} Pending;

/* Timer callback: sends the list, then drops both references and the struct. G_SOURCE_REMOVE makes
   it fire once, which matters because pending is gone afterwards. */
static gboolean answer_device_list(gpointer data)
{
    Pending* pending = data;
    answer(pending->reply, pending->context, device_list);
    webkit_script_message_reply_unref(pending->reply);
    g_object_unref(pending->context);
    g_free(pending);
    return G_SOURCE_REMOVE;
}

static gboolean on_message(WebKitUserContentManager* manager, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer data)
{
    (void)manager, (void)data;
    char* text = jsc_value_to_string(message);
    JSCContext* context = jsc_value_get_context(message);
    /* Commands are recognised by substring in the serialized message, not by parsing it, so the
       first match in this order wins. */
    if (strstr(text, "\"device_list\"")) {
        Pending* pending = g_new(Pending, 1);
        /* The reply outlives this call, so it and its context are referenced until the timer has
           answered. */
        pending->reply = webkit_script_message_reply_ref(reply);
        pending->context = g_object_ref(context);
        g_timeout_add(delay_ms, answer_device_list, pending);
    } else if (strstr(text, "app.version"))
        answer(reply, context, "\"0.1.3\"");
    else if (strstr(text, "os.arch"))
        answer(reply, context, "\"x86_64\"");
    else if (strstr(text, "os.platform"))
        answer(reply, context, "\"linux\"");
    else
        answer(reply, context, "\"12\"");
    g_free(text);
    /* TRUE tells WebKit the message is handled, including when the answer is still to come from
       the timer. */
    return TRUE;
}

int main(int argc, char** argv)
{
    if (argc != 4) return 2;
    page_dir = argv[1], device_list = argv[2], delay_ms = (guint)atoi(argv[3]);
    gtk_init(&argc, &argv);
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(context, "bare", serve, NULL, NULL);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "bare");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bare");

    WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    WebKitUserScript* script = webkit_user_script_new(invoke_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL);
    /* The script and the handler are both in place before the load below, so invoke already exists
       when the page's own scripts run. */
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "host", NULL);
    g_signal_connect(content, "script-message-with-reply-received::host", G_CALLBACK(on_message), NULL);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1000, 800);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    webkit_web_view_load_uri(view, "bare://page/");
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
