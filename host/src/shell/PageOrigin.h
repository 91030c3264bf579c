#pragma once

#include <string_view>

namespace tessaro {

// The page is served from its own origin through a custom URI scheme.
inline constexpr std::string_view page_scheme = "tessaro";
inline constexpr std::string_view page_origin = "tessaro://localhost";

// Whether `uri` is a document of the page origin.
bool is_page_origin_uri(std::string_view uri);

}  // namespace tessaro
