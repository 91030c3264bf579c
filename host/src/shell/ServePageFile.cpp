/*
 * Answers one page request in steps, each of which can end it: the check of origin and path, the
 * table lookup, then decompression, with 404 for the first two and 500 for the last. A failed
 * answer carries an error text and no headers; a successful one keeps the default status 200.
 */
#include "ServePageFile.h"

#include "Brotli.h"
#include "ErrorLine.h"
#include "PageLookup.h"
#include "PageOrigin.h"
#include "Platform.h"

namespace tessaro {

namespace {

ServedPageFile failed(int status, std::string error)
{
    ServedPageFile served;
    served.status = status;
    served.error = std::move(error);
    return served;
}

}  // namespace

ServedPageFile serve_page_file(std::span<const PageFile> table, std::string_view uri,
                               std::optional<std::string_view> path, std::string_view policy)
{
    if (!is_page_origin_uri(uri) || !path) return failed(404, "not a page file");

    const PageLookup found = lookup_page_file(table, *path);
    if (found.diagnostic) write_error_line(*found.diagnostic);
    if (!found.file) return failed(404, "page file not found: " + std::string(*path));

    std::optional<std::string> bytes = brotli_decompress(found.file->compressed, found.file->size);
    if (!bytes) return failed(500, "damaged page file " + std::string(found.file->path));

    ServedPageFile served;
    // content_type_for is given the bytes, so it has to run before they are moved out below.
    served.content_type = content_type_for(found.file->path, *bytes);
    served.bytes = std::move(*bytes);
    served.headers = {{"Content-Type", served.content_type}, {"Content-Security-Policy", std::string(policy)}};
    return served;
}

}  // namespace tessaro
