/*
 * Turns %XX escapes into raw bytes and repairs the UTF-8 only once, at the end, so a character
 * spread over several escapes, such as %C3%A9, is judged whole.
 */
#include "PercentDecode.h"

#include "Utf8.h"

namespace tessaro {

namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percent_decode_lossy(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // In "%41" the bound holds, as 0 + 2 < 3; a text ending in "%4" fails it and is copied as
        // it stands.
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return utf8_lossy(bytes);
}

}  // namespace tessaro
