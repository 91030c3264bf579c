#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessaro {

// Whole-buffer Brotli decompression into exactly `size` bytes, decoded in one pass into a
// buffer of that size; nullopt when the data is not a complete Brotli stream of that size.
std::optional<std::string> brotli_decompress(std::string_view compressed, std::size_t size);

}  // namespace tessaro
