#pragma once

#include <span>
#include <string_view>

namespace tessaro {

// One embedded page file: its path from the page root with a leading '/', and its bytes
// compressed with Brotli. Tables of these are generated at build time, sorted by path.
struct PageFile {
    std::string_view path;
    std::string_view compressed;
};

}  // namespace tessaro

// The page the program shows (generated).
std::span<const tessaro::PageFile> embedded_page_files();
