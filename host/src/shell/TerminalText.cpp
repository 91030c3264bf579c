/*
 * Repairs the UTF-8 first, then walks the text one code point at a time, copying the visible ones
 * and writing the hidden ones as escapes. The repair is what lets the loop trust the lead byte for
 * the length and read the bytes after it without a bounds check.
 */
#include "TerminalText.h"

#include <cstdio>

#include "Utf8.h"

namespace tessaro {
namespace {

bool hidden(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string terminal_text(std::string_view bytes)
{
    const std::string text = utf8_lossy(bytes);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Well-formed now: the lead byte gives the length.
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // For the lead 0xE2, 0x7F >> 3 is 0x0F, which leaves 2; with 0x80 0xAE after it that makes
        // 0x202E.
        char32_t c = length == 1 ? lead : static_cast<char32_t>(lead & (0x7Fu >> length));
        for (std::size_t k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<char32_t>(static_cast<unsigned char>(text[i + k])) & 0x3Fu);
        }
        if (hidden(c)) {
            // hidden accepts nothing above U+2069, so four digits are enough and six characters
            // plus the terminator fit.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

}  // namespace tessaro
