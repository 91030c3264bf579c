#include "PageScheme.h"

#include <iostream>
#include <string>

#include "Brotli.h"
#include "Platform.h"
#include "PageLookup.h"
#include "PageOrigin.h"

namespace tessaro::gtk {

namespace {

void fail(WebKitURISchemeRequest* request, GIOErrorEnum code, const std::string& message)
{
    GError* error = g_error_new_literal(G_IO_ERROR, code, message.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer data)
{
    const auto& table = *static_cast<const std::span<const PageFile>*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const char* path = webkit_uri_scheme_request_get_path(request);
    if (!is_page_origin_uri(uri) || path == nullptr) {
        fail(request, G_IO_ERROR_NOT_FOUND, "not a page file");
        return;
    }

    const PageLookup found = lookup_page_file(table, path);
    if (found.diagnostic) std::cerr << "fenwir-tessaro: " << *found.diagnostic << std::endl;
    if (!found.file) {
        fail(request, G_IO_ERROR_NOT_FOUND, std::string("page file not found: ") + path);
        return;
    }
    // Each request decompresses afresh; nothing is cached.
    std::optional<std::string> bytes = brotli_decompress(found.file->compressed, found.file->size);
    if (!bytes) {
        fail(request, G_IO_ERROR_INVALID_DATA, "damaged page file " + std::string(found.file->path));
        return;
    }

    const std::string type = content_type_for(found.file->path, *bytes);
    const auto size = static_cast<gint64>(bytes->size());
    auto* held = new std::string(std::move(*bytes));
    GBytes* body = g_bytes_new_with_free_func(held->data(), held->size(),
                                              [](gpointer p) { delete static_cast<std::string*>(p); }, held);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    // Also as a header, so that the page's own fetches see it.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", type.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(body);
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, std::span<const PageFile> table)
{
    const std::string scheme(page_scheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, new std::span<const PageFile>(table),
                                           [](gpointer p) { delete static_cast<std::span<const PageFile>*>(p); });
    // A secure origin of its own, able to load its script modules and fetch its own files.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tessaro::gtk
