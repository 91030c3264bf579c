#include "Brotli.h"

#include <brotli/decode.h>

#include <cstdint>
#include <memory>

namespace tessaro {

std::optional<std::string> brotli_decompress(std::string_view compressed, std::size_t size)
{
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!decoder) return std::nullopt;

    // The decoded size is known, so the output is allocated once and written in one pass; one
    // byte more lets a stream that is longer than announced show itself.
    std::string out(size + 1, '\0');
    std::size_t available_in = compressed.size();
    auto next_in = reinterpret_cast<const std::uint8_t*>(compressed.data());
    std::size_t available_out = out.size();
    auto next_out = reinterpret_cast<std::uint8_t*>(out.data());
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                                     &available_out, &next_out, nullptr);
    if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0 || available_out != 1) return std::nullopt;
    out.resize(size);
    return out;
}

}  // namespace tessaro
