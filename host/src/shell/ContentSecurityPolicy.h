#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tessaro {

// The address the page links its Bootstrap stylesheet from (ui/tools/bootstrap-stylesheet.js).
inline constexpr std::string_view stylesheet_cdn = "https://cdn.jsdelivr.net";

// The content security policy every page response carries: scripts only from the page origin
// and the entry document's own inline scripts (`script_hashes`, "sha256-<base64>" each), styles
// from the origin, the stylesheet CDN and the entry document's own style attributes
// (`style_hashes`), images and fetches from the origin, nothing else.
std::string content_security_policy(std::span<const std::string_view> script_hashes,
                                    std::span<const std::string_view> style_hashes);

}  // namespace tessaro
