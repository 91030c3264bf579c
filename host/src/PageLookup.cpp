/*
 * Maps a request path to an embedded file by a chain of binary searches, which need the table
 * sorted by path in byte order.
 */
#include "PageLookup.h"

#include <algorithm>

#include "PercentDecode.h"

namespace tessaro {

const PageFile* find_page_file(std::span<const PageFile> table, std::string_view key)
{
    const auto it = std::lower_bound(table.begin(), table.end(), key,
                                     [](const PageFile& file, std::string_view k) { return file.path < k; });
    return it != table.end() && it->path == key ? &*it : nullptr;
}

PageLookup lookup_page_file(std::span<const PageFile> table, std::string_view request_path)
{
    // "/docs/" becomes "docs", tried as "/docs", "/docs.html", "/docs/index.html" and then
    // "/index.html"; "/" becomes empty and so index.html.
    if (request_path.ends_with('/')) request_path.remove_suffix(1);
    std::string path = percent_decode_lossy(request_path);
    if (path.starts_with('/')) path.erase(0, 1);
    if (path.empty()) path = "index.html";

    const auto find = [&](const std::string& relative) { return find_page_file(table, "/" + relative); };

    PageLookup result;
    if ((result.file = find(path))) return result;
    result.diagnostic = "page file \"" + path + "\" not found, trying \"" + path + ".html\"";
    if ((result.file = find(path + ".html"))) return result;
    if ((result.file = find(path + "/index.html"))) return result;
    // Still null if the table has no /index.html; the diagnostic stays set for every fallback.
    result.file = find("index.html");
    return result;
}

}  // namespace tessaro
