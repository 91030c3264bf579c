#include "Utf8.h"

#include <cstddef>
#include <exception>

namespace tessaro {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at bytes[i], or 0 when it is ill-formed; then
// `subpart` is the length of its maximal subpart (at least 1) that becomes one U+FFFD.
std::size_t sequence_length(std::string_view bytes, std::size_t i, std::size_t& subpart)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    subpart = 1;
    if (lead < 0x80) return 1;

    std::size_t length = 0;
    unsigned char low = 0x80;  // range of the second byte, which depends on the lead
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= bytes.size()) return 0;
        const unsigned char c = byte(i + k);
        const bool fits = k == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
        if (!fits) return 0;
        subpart = k + 1;
    }
    return length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t subpart = 0;
        const std::size_t length = sequence_length(bytes, i, subpart);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t subpart = 0;
        const std::size_t length = sequence_length(bytes, i, subpart);
        if (length == 0) {
            out += replacement;
            i += subpart;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::filesystem::path path_from_utf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_of_path(const std::filesystem::path& path)
{
    try {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    } catch (const std::exception&) {
        return {};  // Windows: a name with an unpaired surrogate, which no UTF-8 spells
    }
}

}  // namespace tessaro
