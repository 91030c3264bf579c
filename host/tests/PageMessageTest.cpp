/*
 * Feeds raw message texts to read_page_message and checks the two parts it gives back: an optional
 * id, and a variant that holds either a PageCall or an error string. The id stands apart from the
 * variant, so it can be present when no call could be read. Refused texts run as one table through
 * a parameterised fixture. The last test goes the other way, from a Reply to the JSON text that
 * reply_text writes.
 */
#include <gtest/gtest.h>

#include <string>

#include "PageMessage.h"
#include "PageReply.h"

namespace {

using tessaro::PageCall;
using tessaro::read_page_message;

TEST(PageMessage, ReadsIdNameAndArguments)
{
    auto read = read_page_message(R"({"id":4,"cmd":"device_list","args":{"a":[1,2]}})");
    // A fatal assertion, because std::get on the other alternative throws.
    ASSERT_TRUE(std::holds_alternative<PageCall>(read.call));
    EXPECT_EQ(read.id, 4u);
    EXPECT_EQ(std::get<PageCall>(read.call).name, "device_list");
    EXPECT_EQ(std::get<PageCall>(read.call).args, nlohmann::json({{"a", {1, 2}}}));

    // Without an id the result is nullopt, not 0, and without args the call still gets an empty
    // object, not null.
    read = read_page_message(R"({"cmd":"builtin:app.version"})");
    ASSERT_TRUE(std::holds_alternative<PageCall>(read.call));
    EXPECT_EQ(read.id, std::nullopt);
    EXPECT_EQ(std::get<PageCall>(read.call).args, nlohmann::json::object());
}

// Arguments that are not an object do not lose the call: whether they matter is the
// command's business.
TEST(PageMessage, KeepsTheCallWhenTheArgumentsAreNotAnObject)
{
    for (const char* args : {"[]", "null", R"("x")"}) {
        // The argument text is pasted in as raw JSON, so the third case, quotes included, becomes
        // a JSON string.
        const auto read = read_page_message(R"({"id":1,"cmd":"device_list","args":)" + std::string(args) + "}");
        ASSERT_TRUE(std::holds_alternative<PageCall>(read.call)) << args;
        EXPECT_EQ(std::get<PageCall>(read.call).name, "device_list");
        EXPECT_EQ(std::get<PageCall>(read.call).args, nlohmann::json::parse(args));
        EXPECT_EQ(read.id, 1u);
    }
}

// The id of a message that is no call is read all the same, once.
TEST(PageMessage, ReadsTheIdOfAMessageThatIsNoCall)
{
    const auto read = read_page_message(R"({"id":10,"cmd":42})");
    EXPECT_EQ(read.id, 10u);
    EXPECT_EQ(std::get<std::string>(read.call), "message has no command name");
}

struct BadMessage {
    // Owns its text, since huge_message() returns a temporary.
    std::string text;
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The cut at 40
// characters keeps the huge message out of the test output.
void PrintTo(const BadMessage& m, std::ostream* out)
{
    *out << (m.text.empty() ? "(empty)" : m.text.size() > 40 ? m.text.substr(0, 40) + "..." : m.text);
}

class BadPageMessageTest : public testing::TestWithParam<BadMessage> {};

TEST_P(BadPageMessageTest, GivesAnErrorValue)
{
    const auto read = read_page_message(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<std::string>(read.call));
    EXPECT_EQ(std::get<std::string>(read.call), GetParam().error);
}

// Well-formed JSON with a command name, so that size is the one reason to refuse it. The padding
// alone is as long as the limit, and the text around it adds 39 bytes.
std::string huge_message()
{
    return R"({"cmd":"device_list","args":{"pad":")" + std::string(tessaro::max_page_message_size, 'x') + R"("}})";
}

INSTANTIATE_TEST_SUITE_P(Messages, BadPageMessageTest,
                         testing::Values(BadMessage{"", "message is not valid JSON"},
                                         BadMessage{"device_list", "message is not valid JSON"},
                                         BadMessage{R"({"cmd":"device_list")", "message is not valid JSON"},
                                         BadMessage{R"({"cmd":"a\ud800"})", "message is not valid JSON"},
                                         BadMessage{R"(["device_list"])", "message is not a JSON object"},
                                         BadMessage{R"("device_list")", "message is not a JSON object"},
                                         BadMessage{R"({"args":{}})", "message has no command name"},
                                         BadMessage{R"({"cmd":42})", "message has no command name"},
                                         BadMessage{R"({"cmd":null})", "message has no command name"},
                                         BadMessage{huge_message(), "message too large"}));

TEST(PageMessage, DeepNestingWithinTheLimitIsHandled)
{
    const std::size_t depth = 200000;
    // 400,000 brackets and 25 other bytes. The size is asserted first, so a failure below is about
    // depth, where code that recurses once per level could run out of stack.
    const std::string text = R"({"cmd":"x","args":{"a":)" + std::string(depth, '[') + std::string(depth, ']') + "}}";
    ASSERT_LE(text.size(), tessaro::max_page_message_size);
    EXPECT_TRUE(std::holds_alternative<PageCall>(read_page_message(text).call));
}

TEST(ReplyText, WrapsTheValueAsOkOrError)
{
    EXPECT_EQ(tessaro::reply_text(tessaro::Reply::success(nlohmann::json::array())), R"({"ok":[]})");
    EXPECT_EQ(tessaro::reply_text(tessaro::Reply::success("0.1.3")), R"({"ok":"0.1.3"})");
    EXPECT_EQ(tessaro::reply_text(tessaro::Reply::error("command x not found")), R"({"error":"command x not found"})");
    // Escapes, and text that is not UTF-8 written with a replacement character.
    EXPECT_EQ(tessaro::reply_text(tessaro::Reply::error("a\"b\\c\n\x01")), R"({"error":"a\"b\\c\n\u0001"})");
    // The byte E9 opens a three-byte UTF-8 sequence that never continues, so it becomes EF BF BD,
    // which is U+FFFD.
    EXPECT_EQ(tessaro::reply_text(tessaro::Reply::success("caf\xE9")), "{\"ok\":\"caf\xEF\xBF\xBD\"}");
}

}  // namespace
