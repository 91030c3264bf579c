#include "PageOrigin.h"

namespace tessaro {

bool is_page_origin_uri(std::string_view uri)
{
    if (!uri.starts_with(page_origin)) return false;
    const std::string_view rest = uri.substr(page_origin.size());
    // "tessaro://localhost.example/" or "tessaro://localhost:1/" are other origins.
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace tessaro
