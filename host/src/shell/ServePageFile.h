#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "PageFile.h"

namespace tessaro {

// The answer to one request for a page file: status 200 with the bytes and their type, or
// another status with the error text the backend fails the request with.
struct ServedPageFile {
    int status = 200;
    std::string bytes;
    std::string content_type;
    std::optional<std::string> error;
};

// Serves a request of the page scheme from `table`: `uri` is the whole request URI, `path`
// its path (nullopt when the request has none). Requests from another origin are not found;
// a missing path falls back as lookup_page_file says, with its diagnostic line on standard
// error; each request decompresses afresh.
ServedPageFile serve_page_file(std::span<const PageFile> table, std::string_view uri,
                               std::optional<std::string_view> path);

}  // namespace tessaro
