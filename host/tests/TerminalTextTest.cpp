// What a device may put in a serial, shown on a terminal.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "TerminalText.h"
#include "Utf8.h"

namespace {

// The label, the raw bytes and the expected text. Both are std::string because the NUL case needs
// an explicit length.
struct Case {
    const char* what;
    std::string bytes;
    std::string shown;
};

const Case cases[] = {
    {"plain serial", "1740000JOK", "1740000JOK"},
    {"UTF-8 kept", "caf\xC3\xA9 \xE2\x80\xA6", "caf\xC3\xA9 \xE2\x80\xA6"},
    {"cut in a multi-byte character", "123456789\xE2\x80", "123456789\xEF\xBF\xBD"},
    {"clear screen, cursor home", "\x1B[2J\x1B[H", "\\u001b[2J\\u001b[H"},
    {"window title", "\x1B]0;t\x07", "\\u001b]0;t\\u0007"},
    {"lone 8-bit CSI byte",
     "a\x9B"
     "2J",
     "a\xEF\xBF\xBD"
     "2J"},
    {"C1 CSI as UTF-8",
     "a\xC2\x9B"
     "2J",
     "a\\u009b2J"},
    {"carriage return", "ab\rcd", "ab\\u000dcd"},
    {"line feed", "ab\ncd", "ab\\u000acd"},
    {"tab", "a\tb", "a\\u0009b"},
    {"DEL", "a\x7F", "a\\u007f"},
    {"right-to-left override",
     "\xE2\x80\xAE"
     "KOJ",
     "\\u202eKOJ"},
    {"isolates and marks", "\xE2\x81\xA6x\xE2\x81\xA9\xE2\x80\x8F\xD8\x9C", "\\u2066x\\u2069\\u200f\\u061c"},
    {"line separator",
     "a\xE2\x80\xA8"
     "b",
     "a\\u2028b"},
    {"NUL", std::string("a\0b", 3), "a\\u0000b"},
};

TEST(TerminalText, ShowsEveryControlEscapedAndKeepsTheRest)
{
    for (const Case& c : cases) {
        const std::string shown = tessaro::terminal_text(c.bytes);
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_TRUE(tessaro::is_valid_utf8(shown)) << c.what;
        for (const char byte : shown) {
            // Plain char may be signed, and bytes from 0x80 up would then fail the comparison with
            // 0x20.
            const auto b = static_cast<unsigned char>(byte);
            EXPECT_TRUE(b >= 0x20 && b != 0x7F) << c.what;
        }
    }
}

// A line of a JSON document keeps its value: the escapes are JSON's own.
TEST(TerminalText, KeepsTheValueOfAJsonLine)
{
    for (const Case& c : cases) {
        // Made valid UTF-8 first, so that the value can survive the round trip unchanged.
        const nlohmann::json value = tessaro::utf8_lossy(c.bytes);
        // ensure_ascii is false, so characters such as U+202E stay raw in the line for
        // terminal_text to escape.
        const std::string line = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        EXPECT_EQ(nlohmann::json::parse(tessaro::terminal_text(line)), value) << c.what;
    }
    // A backslash, then DEL. The dump doubles the backslash, and the escape added after that pair
    // must still be read as DEL.
    const nlohmann::json with_backslash = "\\\x7F";
    EXPECT_EQ(nlohmann::json::parse(tessaro::terminal_text(with_backslash.dump())), with_backslash);
}

}  // namespace
