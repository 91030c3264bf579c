// A message of the page script, from the document's URI and text to the reply text.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "HandlePageMessage.h"

namespace {

// The fourth value, "Linux", is what the builtin:os.type case below expects back.
const tessaro::SystemFacts facts{"x86_64", "linux", "12", "Linux", "/tmp"};

// Gathers every reply in a list, so a test sees a missing or doubled reply as well as a wrong one.
// The list is a local captured by reference, so the handler must answer before this returns.
std::vector<std::string> handle(std::optional<std::string_view> uri, std::optional<std::string_view> text,
                                const tessaro::CommandHandler& handler)
{
    std::vector<std::string> replies;
    tessaro::handle_page_message(
        uri, text, [&](std::string reply) { replies.push_back(std::move(reply)); }, facts, handler);
    return replies;
}

// Answers with the command's own name, so a reply shows that the call reached the handler and
// under which name.
const tessaro::CommandHandler echo = [](tessaro::PageCall call, tessaro::Resolver resolve) {
    resolve(tessaro::Reply::success(call.name));
};

TEST(HandlePageMessage, RepliesCarryTheCallsId)
{
    const struct {
        const char* text;
        const char* reply;
    } cases[] = {
        {R"({"id":7,"cmd":"device_list"})", R"({"id":7,"ok":"device_list"})"},
        {R"({"id":8,"cmd":"builtin:os.type"})", R"({"id":8,"ok":"Linux"})"},
        {R"({"id":9,"cmd":"plugin:x"})",
         R"({"error":"plugin command plugin:x refused: no plug-in is registered","id":9})"},
        // Refused messages keep the id when it can be read.
        {R"({"id":10,"cmd":42})", R"({"error":"message has no command name","id":10})"},
        {R"({"id":11,"cmd":"builtin:app.version","args":[]})",
         R"({"error":"command arguments are not a JSON object","id":11})"},
        {R"({"id":12)", R"({"error":"message is not valid JSON"})"},
        // An id that is not a whole number is no id; the call goes on without one.
        {R"({"id":-1,"cmd":"a"})", R"({"ok":"a"})"},
        {R"({"id":"1","cmd":"a"})", R"({"ok":"a"})"},
        {R"({"id":1.5,"cmd":"a"})", R"({"ok":"a"})"},
        {R"({"cmd":"a"})", R"({"ok":"a"})"},
    };
    // The comparison is with a list of one, so each message must get exactly one reply, even the
    // cut-off {"id":12, whose id is lost because the text does not parse.
    for (const auto& c : cases) {
        EXPECT_EQ(handle("tessaro://localhost/", c.text, echo), std::vector<std::string>{c.reply}) << c.text;
    }
}

TEST(HandlePageMessage, OtherDocumentsAndNonTextAreRefusedBeforeAnyCommand)
{
    int handled = 0;
    const tessaro::CommandHandler counting = [&](tessaro::PageCall, tessaro::Resolver resolve) {
        ++handled;
        resolve(tessaro::Reply::success(nullptr));
    };
    const std::string refused = R"({"error":"refused: the page is not served by this program"})";
    for (const std::optional<std::string_view> uri :
         {std::optional<std::string_view>("https://example.com/"), std::optional<std::string_view>(),
          std::optional<std::string_view>("tessaro://localhost.example/")}) {
        EXPECT_EQ(handle(uri, R"({"id":1,"cmd":"device_list"})", counting), std::vector<std::string>{refused});
    }
    EXPECT_EQ(handle("tessaro://localhost/", std::nullopt, counting),
              std::vector<std::string>{R"({"error":"message is not JSON text"})"});
    // The refusals must come before the handler is called, not just replace its answer.
    EXPECT_EQ(handled, 0);
}

TEST(HandlePageMessage, SettlesOnceHoweverOftenTheHandlerAnswers)
{
    // Answers three times, two of them racing from different threads. The join keeps the other
    // thread from outliving the test's locals.
    const tessaro::CommandHandler twice = [](tessaro::PageCall, tessaro::Resolver resolve) {
        std::thread other([resolve] { resolve(tessaro::Reply::error("second")); });
        resolve(tessaro::Reply::success("first"));
        other.join();
        resolve(tessaro::Reply::success("third"));
    };
    // Atomic because either thread may be the one that sends the reply. Which answer wins is left
    // open; only the count is checked.
    std::atomic<int> sent = 0;
    tessaro::handle_page_message(
        "tessaro://localhost/", R"({"id":3,"cmd":"x"})", [&](std::string) { ++sent; }, facts, twice);
    EXPECT_EQ(sent, 1);
}

}  // namespace
