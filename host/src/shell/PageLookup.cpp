/*
 * Turns a request path into a table key and looks it up by binary search. lookup_page_file trims
 * and decodes the path, tries it as it stands, and on a miss records one diagnostic before trying
 * the fallbacks.
 */
#include "PageLookup.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "PercentDecode.h"

namespace tessaro {

const PageFile* find_page_file(std::span<const PageFile> table, std::string_view key)
{
    // Needs the table sorted by path; lower_bound gives the first path not less than the key, so
    // equality is checked afterwards.
    const auto it = std::lower_bound(table.begin(), table.end(), key,
                                     [](const PageFile& file, std::string_view k) { return file.path < k; });
    return it != table.end() && it->path == key ? &*it : nullptr;
}

PageLookup lookup_page_file(std::span<const PageFile> table, std::string_view request_path)
{
    // "/docs/" becomes "docs", tried as "/docs", "/docs.html", "/docs/index.html" and
    // "/index.html"; "/" becomes empty and asks for "index.html" directly.
    if (request_path.ends_with('/')) request_path.remove_suffix(1);
    std::string path = percent_decode_lossy(request_path);
    if (path.starts_with('/')) path.erase(0, 1);
    if (path.empty()) path = "index.html";

    const auto find = [&](const std::string& relative) { return find_page_file(table, "/" + relative); };

    PageLookup result;
    if ((result.file = find(path))) return result;
    // Quoted with escapes: a decoded path may hold line breaks or other control characters,
    // and the diagnostic must stay one line.
    const auto quoted = [](const std::string& text) { return nlohmann::json(text).dump(); };
    result.diagnostic = "page file " + quoted(path) + " not found, trying " + quoted(path + ".html");
    if ((result.file = find(path + ".html"))) return result;
    if ((result.file = find(path + "/index.html"))) return result;
    // Stays nullptr when the table has no "/index.html".
    result.file = find("index.html");
    return result;
}

}  // namespace tessaro
