/*
 * Answers page requests for a custom URI scheme from a callback. Registration moves the callback
 * to the heap and gives it to WebKit with its deleter; serve then calls it for each request and
 * finishes that request exactly once, with an error or with an in-memory stream.
 */
#include "PageScheme.h"

#include <string>

namespace tessaro::gtk {

namespace {

void serve(WebKitURISchemeRequest* request, gpointer data)
{
    const auto& server = *static_cast<const PageFileServer*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    ServedPageFile served =
        server(webkit_uri_scheme_request_get_uri(request), path ? std::optional<std::string_view>(path) : std::nullopt);
    if (served.error) {
        // Any status other than 404 that comes with an error, 500 for example, reaches WebKit as
        // invalid data.
        GError* error = g_error_new_literal(
            G_IO_ERROR, served.status == 404 ? G_IO_ERROR_NOT_FOUND : G_IO_ERROR_INVALID_DATA, served.error->c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }

    // Read before the move below, which may leave the string empty.
    const auto size = static_cast<gint64>(served.bytes.size());
    // WebKit may read the stream after this function returns, so the bytes move to a heap string
    // that the GBytes deletes with its last reference.
    auto* held = new std::string(std::move(served.bytes));
    GBytes* body = g_bytes_new_with_free_func(
        held->data(), held->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, held);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_content_type(response, served.content_type.c_str());
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(served.status), "OK");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : served.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
    // The response takes over the headers, so they are not released below.
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(body);
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, std::string_view scheme, PageFileServer server)
{
    const std::string name(scheme);
    webkit_web_context_register_uri_scheme(context, name.c_str(), serve, new PageFileServer(std::move(server)),
                                           [](gpointer p) { delete static_cast<PageFileServer*>(p); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
}

}  // namespace tessaro::gtk
