#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaro {

// Whole-buffer Brotli decompression; nullopt when the data is not a complete Brotli stream.
std::optional<std::string> brotli_decompress(std::string_view compressed);

}  // namespace tessaro
