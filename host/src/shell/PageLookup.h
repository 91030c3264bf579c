#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "PageFile.h"

namespace tessaro {

struct PageLookup {
    const PageFile* file = nullptr;  // nullptr: not found
    // Set when the request's own path was missing and the fallbacks were tried.
    std::optional<std::string> diagnostic;
};

// Finds the file for a request path (as the URI carries it, percent-escaped): the path
// itself, then with ".html", then with "/index.html", then "index.html".
PageLookup lookup_page_file(std::span<const PageFile> table, std::string_view request_path);

// The table entry with exactly this key ("/index.html"), or nullptr.
const PageFile* find_page_file(std::span<const PageFile> table, std::string_view key);

}  // namespace tessaro
