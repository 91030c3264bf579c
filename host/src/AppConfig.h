#pragma once

#include <array>
#include <string_view>

namespace tessaro::config {

// Fixed at build time; nothing is read at run time.
inline constexpr std::string_view product_name = "Fenwir Tessaro";
inline constexpr std::string_view version = "0.1.3";
inline constexpr std::string_view bundle_identifier = "io.fenwir.tessaro";
// Used when packaging; the running program does not read them.
inline constexpr std::array<std::string_view, 3> icons = {"icons/icon.icns", "icons/icon.ico", "icons/icon.png"};

// The only window.
inline constexpr std::string_view window_label = "main";
inline constexpr std::string_view window_page = "index.html";
inline constexpr std::string_view window_title = product_name;
inline constexpr int window_width = 1000;
inline constexpr int window_height = 800;

}  // namespace tessaro::config
