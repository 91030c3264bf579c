#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PageFile.h"

namespace tessaro {

// The answer to one request for a page file: status 200 with the bytes, their type and the
// HTTP headers to answer with, or another status with the error text the backend fails the
// request with.
struct ServedPageFile {
    int status = 200;
    std::string bytes;
    std::string content_type;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> error;
};

// Serves a request of the page scheme from `table`: `uri` is the whole request URI, `path`
// its path (nullopt when the request has none). Requests from another origin are not found;
// a missing path falls back as lookup_page_file says, with its diagnostic line on standard
// error; each request decompresses afresh. Every file is answered with `policy` as its
// Content-Security-Policy header.
ServedPageFile serve_page_file(std::span<const PageFile> table, std::string_view uri,
                               std::optional<std::string_view> path, std::string_view policy);

}  // namespace tessaro
