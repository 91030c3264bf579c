#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tessaro {

// One embedded page file: its path from the page root with a leading '/', its bytes
// compressed with Brotli, and their size once decompressed. Tables of these are generated at
// build time, sorted by path.
struct PageFile {
    std::string_view path;
    std::string_view compressed;
    std::size_t size = 0;
};

}  // namespace tessaro

// The page the program shows (generated), and the hash sources of its entry document's inline
// scripts and style attributes.
std::span<const tessaro::PageFile> embedded_page_files();
std::span<const std::string_view> embedded_page_files_script_hashes();
std::span<const std::string_view> embedded_page_files_style_hashes();
