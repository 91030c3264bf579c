#include "Brotli.h"

#include <brotli/decode.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tessaro {

namespace {

// The decoder's working memory (its tables and a ring buffer as large as the file) comes from
// one block kept per thread. Taken fresh from the system for every request, it cost a page
// fault per page, several times the decoding itself. A decode that outgrows the block takes
// the rest from the heap, and the block grows to fit the next one.
class DecoderArena {
public:
    static void* allocate(void* opaque, std::size_t size)
    {
        auto& arena = *static_cast<DecoderArena*>(opaque);
        const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
        if (arena.used_ + rounded <= arena.block_.size()) {
            void* p = arena.block_.data() + arena.used_;
            arena.used_ += rounded;
            return p;
        }
        arena.overflow_ += rounded;
        return std::malloc(size);
    }

    static void release(void* opaque, void* p)
    {
        const auto& arena = *static_cast<DecoderArena*>(opaque);
        const auto* byte = static_cast<const std::byte*>(p);
        if (byte >= arena.block_.data() && byte < arena.block_.data() + arena.block_.size()) return;
        std::free(p);
    }

    // After each decode, once the decoder has released everything.
    void reset()
    {
        if (overflow_ > 0) block_.resize(used_ + overflow_);
        used_ = 0;
        overflow_ = 0;
    }

private:
    static constexpr std::size_t alignment = alignof(std::max_align_t);
    std::vector<std::byte> block_;
    std::size_t used_ = 0;
    std::size_t overflow_ = 0;
};

}  // namespace

std::optional<std::string> brotli_decompress(std::string_view compressed, std::size_t size)
{
    // The decoded size is known, so the output is allocated once and written in one pass; one
    // byte more lets a stream that is longer than announced show itself.
    std::string out(size + 1, '\0');

    thread_local DecoderArena arena;
    BrotliDecoderState* decoder = BrotliDecoderCreateInstance(&DecoderArena::allocate, &DecoderArena::release, &arena);
    if (decoder == nullptr) return std::nullopt;
    std::size_t available_in = compressed.size();
    auto next_in = reinterpret_cast<const std::uint8_t*>(compressed.data());
    std::size_t available_out = out.size();
    auto next_out = reinterpret_cast<std::uint8_t*>(out.data());
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder, &available_in, &next_in, &available_out, &next_out, nullptr);
    BrotliDecoderDestroyInstance(decoder);
    arena.reset();

    if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0 || available_out != 1) return std::nullopt;
    out.resize(size);
    return out;
}

}  // namespace tessaro
