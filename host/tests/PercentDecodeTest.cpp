/*
 * Runs a table of encoded and expected strings through percent_decode_lossy, then checks
 * is_valid_utf8 on its own. The table covers both steps of decoding: which percent signs count as
 * escapes, and what becomes of decoded bytes that are not UTF-8.
 */
#include <gtest/gtest.h>

#include "PercentDecode.h"
#include "Utf8.h"

namespace {

struct DecodeCase {
    const char* encoded;
    const char* decoded;
};

// Names a failing case by its encoded text.
void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << '"' << c.encoded << '"';
}

class PercentDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecodeTest, DecodesAsUtf8WithReplacementCharacters)
{
    EXPECT_EQ(tessaro::percent_decode_lossy(GetParam().encoded), GetParam().decoded);
}

// A macro and not a constant, so that it joins neighbouring literals: "caf" FFFD is one string of
// six bytes.
#define FFFD "\xEF\xBF\xBD"

// In %%41 the first percent sign has no two hex digits after it and stays, and reading goes on at
// the very next character, so %41 still gives A. In %C3%28 the second byte cannot continue the
// first, so it is kept as "(" after one replacement.
INSTANTIATE_TEST_SUITE_P(Escapes, PercentDecodeTest,
                         testing::Values(DecodeCase{"plain/path.js", "plain/path.js"}, DecodeCase{"a%20b", "a b"},
                                         DecodeCase{"%2Fslash", "/slash"}, DecodeCase{"caf%C3%A9", "caf\xC3\xA9"},
                                         DecodeCase{"%e2%82%ac", "\xE2\x82\xAC"},
                                         DecodeCase{"caf\xC3\xA9", "caf\xC3\xA9"},  // raw UTF-8 passes through
                                         // Not escapes: left as they are.
                                         DecodeCase{"100%", "100%"}, DecodeCase{"%4", "%4"},
                                         DecodeCase{"%zz%4g", "%zz%4g"}, DecodeCase{"%%41", "%A"},
                                         // Ill-formed UTF-8: one U+FFFD per maximal subpart.
                                         DecodeCase{"%FF", FFFD}, DecodeCase{"caf%E9", "caf" FFFD},
                                         DecodeCase{"%E2%82", FFFD},  // truncated sequence
                                         DecodeCase{"%E2%82x", FFFD "x"}, DecodeCase{"%C3%28", FFFD "("},
                                         DecodeCase{"%C0%AF", FFFD FFFD},                  // overlong
                                         DecodeCase{"%ED%A0%80", FFFD FFFD FFFD},          // surrogate
                                         DecodeCase{"%F4%90%80%80", FFFD FFFD FFFD FFFD},  // above U+10FFFF
                                         DecodeCase{"%F0%9F%98%80", "\xF0\x9F\x98\x80"}));

// The refused texts are a lone E9 before a slash, an encoded surrogate, and a four-byte sequence
// that lacks its last byte.
TEST(Utf8, Validity)
{
    EXPECT_TRUE(tessaro::is_valid_utf8(""));
    EXPECT_TRUE(tessaro::is_valid_utf8("/home/user/caf\xC3\xA9/resources"));
    EXPECT_FALSE(tessaro::is_valid_utf8("/home/user/caf\xE9/resources"));
    EXPECT_FALSE(tessaro::is_valid_utf8("\xED\xA0\x80"));
    EXPECT_FALSE(tessaro::is_valid_utf8("\xF0\x9F\x98"));
}

}  // namespace
