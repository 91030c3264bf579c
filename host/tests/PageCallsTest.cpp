// A message of the page script, from the document's URI and text to the reply text.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "PageCalls.h"

namespace {

using tessaro::PageCalls;

// Returns the replies as a list, so that comparing it with a one-element vector checks both the
// wording and that exactly one reply came. An empty optional stands for a document without a URI
// or a message that is not text.
std::vector<std::string> handle(std::optional<std::string_view> uri, std::optional<std::string_view> text,
                                const PageCalls& calls)
{
    std::vector<std::string> replies;
    calls.answer(uri, text, [&](std::string reply) { replies.push_back(std::move(reply)); });
    return replies;
}

// Commands that answer with their own name; "device_list" ignores its arguments.
PageCalls echoing()
{
    PageCalls calls;
    for (const char* name : {"a", "device_list", "builtin:os.type"}) {
        // The lambda keeps a copy of the pointer, which stays valid after this function returns
        // because it points to a string literal. Comparing with a std::string compares the
        // characters, not the addresses.
        calls.add(
            name, [name](const nlohmann::json&, tessaro::Resolver resolve) { resolve(tessaro::Reply::success(name)); },
            name == std::string("device_list") ? PageCalls::Arguments::ignored : PageCalls::Arguments::object);
    }
    return calls;
}

TEST(PageCalls, RepliesCarryTheCallsId)
{
    const PageCalls echo = echoing();
    // An id of 7 comes back in the reply, while -1 is dropped just like "1" and 1.5, and the
    // command still runs. The message cut off after 12 cannot be parsed, so its id is lost.
    const struct {
        const char* text;
        const char* reply;
    } cases[] = {
        {R"({"id":7,"cmd":"device_list"})", R"({"id":7,"ok":"device_list"})"},
        {R"({"id":8,"cmd":"builtin:os.type"})", R"({"id":8,"ok":"builtin:os.type"})"},
        {R"({"id":9,"cmd":"plugin:x"})",
         R"({"error":"plugin command plugin:x refused: no plug-in is registered","id":9})"},
        // Refused messages keep the id when it can be read.
        {R"({"id":10,"cmd":42})", R"({"error":"message has no command name","id":10})"},
        {R"({"id":11,"cmd":"builtin:os.type","args":[]})",
         R"({"error":"command arguments are not a JSON object","id":11})"},
        {R"({"id":13,"cmd":"device_list","args":[]})", R"({"id":13,"ok":"device_list"})"},
        {R"({"id":14,"cmd":"b"})", R"({"error":"command b not found","id":14})"},
        {R"({"id":12)", R"({"error":"message is not valid JSON"})"},
        // An id that is not a whole number is no id; the call goes on without one.
        {R"({"id":-1,"cmd":"a"})", R"({"ok":"a"})"},
        {R"({"id":"1","cmd":"a"})", R"({"ok":"a"})"},
        {R"({"id":1.5,"cmd":"a"})", R"({"ok":"a"})"},
        {R"({"cmd":"a"})", R"({"ok":"a"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(handle("tessaro://localhost/", c.text, echo), std::vector<std::string>{c.reply}) << c.text;
    }
}

TEST(PageCalls, OtherDocumentsAndNonTextAreRefusedBeforeAnyCommand)
{
    int handled = 0;
    PageCalls counting;
    counting.add("device_list", [&](const nlohmann::json&, tessaro::Resolver resolve) {
        ++handled;
        resolve(tessaro::Reply::success(nullptr));
    });
    const std::string refused = R"({"error":"refused: the page is not served by this program"})";
    for (const std::optional<std::string_view> uri :
         {std::optional<std::string_view>("https://example.com/"), std::optional<std::string_view>(),
          std::optional<std::string_view>("tessaro://localhost.example/")}) {
        EXPECT_EQ(handle(uri, R"({"id":1,"cmd":"device_list"})", counting), std::vector<std::string>{refused});
    }
    EXPECT_EQ(handle("tessaro://localhost/", std::nullopt, counting),
              std::vector<std::string>{R"({"error":"message is not JSON text"})"});
    EXPECT_EQ(handled, 0);
}

TEST(PageCalls, SettlesOnceHoweverOftenTheHandlerAnswers)
{
    PageCalls twice;
    // The thread holds its own copy of the resolver, so the copies must share the fact that the
    // call is settled. Whether "first" or "second" gets through depends on timing, which is why
    // only the number of replies is checked. The join also has to come before the handler returns,
    // because destroying a joinable thread ends the program.
    twice.add("x", [](const nlohmann::json&, tessaro::Resolver resolve) {
        std::thread other([resolve] { resolve(tessaro::Reply::error("second")); });
        resolve(tessaro::Reply::success("first"));
        other.join();
        resolve(tessaro::Reply::success("third"));
    });
    // Atomic because the reply may be sent from either thread.
    std::atomic<int> sent = 0;
    twice.answer("tessaro://localhost/", R"({"id":3,"cmd":"x"})", [&](std::string) { ++sent; });
    EXPECT_EQ(sent, 1);
}

}  // namespace
