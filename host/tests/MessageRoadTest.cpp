// What the page may send, from message text to reply text: every refusal and error comes
// back in its exact words, and only device_list reaches the inventory.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "BuiltinQueries.h"
#include "CommandBridge.h"
#include "PageCalls.h"
#include "SharedFacts.h"

namespace {

// Sends one message through a newly built schedule, bridge and set of calls, so no inventory is
// carried over from an earlier message. The count belongs to the caller and adds up over calls.
// Because at_once runs each task on the spot, the reply is there when answer returns.
std::string road(const std::string& text, int& inventories)
{
    const auto at_once = [](std::function<void()> task) { task(); };
    tessaro::InventorySchedule schedule(
        std::chrono::nanoseconds(0),
        [&](const std::string&, const std::function<void()>& settle, const navro::ProgressObserver&) {
            settle();
            ++inventories;
            return tessaro::TakenInventory{{{{"NAVRO Brisa", "1740000JOK", "1A2B3C4D", 128, 32, 512, 32}}, {}, {}}, {}};
        },
        at_once);
    const tessaro::CommandBridge bridge(std::optional<std::filesystem::path>("/opt/tessaro"), schedule, at_once);
    tessaro::PageCalls calls;
    // Both sets of commands have to be added before answer is called, since a name that is not
    // registered is answered as not found.
    tessaro::add_builtin_queries(calls, {"x86_64", "linux", "12", "Linux", "/tmp"});
    bridge.add_to(calls);

    std::vector<std::string> replies;
    calls.answer("tessaro://localhost/", text, [&](std::string reply) { replies.push_back(std::move(reply)); });
    EXPECT_EQ(replies.size(), 1u) << text;
    // The size check above does not stop the function, so an empty list needs its own result:
    // front() on an empty vector is undefined.
    return replies.empty() ? "" : replies.front();
}

TEST(MessageRoad, EveryRefusalInItsExactWords)
{
    const std::string brisa_list =
        R"({"ok":[{"fpga_serial":"1740000JOK","max_rhd":512,"max_rhs":32,"navro_serial":"1A2B3C4D",)"
        R"("navro_type":"NAVRO Brisa","rhd":128,"rhs":32}]})";
    // The cases also fix the order of the checks. Device_list with an array as arguments is
    // refused for the arguments, and only without them as not found, so the shape of the arguments
    // is judged before the name is looked up. The same holds for the plug-in command.
    const struct {
        std::string message;
        std::string reply;
    } cases[] = {
        {"", R"({"error":"message is not valid JSON"})"},
        {"{\"cmd\":\"device_list\"", R"({"error":"message is not valid JSON"})"},
        {"[1]", R"({"error":"message is not a JSON object"})"},
        {R"({"args":{}})", R"({"error":"message has no command name"})"},
        // device_list ignores its arguments whatever they are; every other name keeps the refusal.
        {R"({"cmd":"device_list","args":[1]})", brisa_list},
        {R"({"cmd":"device_list","args":null})", brisa_list},
        {R"({"cmd":"device_list","args":"x"})", brisa_list},
        {R"({"cmd":"builtin:app.version","args":[1]})", R"({"error":"command arguments are not a JSON object"})"},
        {R"({"cmd":"plugin:fs|read_file","args":3})", R"({"error":"command arguments are not a JSON object"})"},
        {R"({"cmd":"Device_list","args":[]})", R"({"error":"command arguments are not a JSON object"})"},
        {R"({"cmd":"device_list","args":")" + std::string(tessaro::max_page_message_size, 'x') + "\"}",
         R"({"error":"message too large"})"},
        {R"({"cmd":"plugin:fs|read_file"})",
         R"({"error":"plugin command plugin:fs|read_file refused: no plug-in is registered"})"},
        {R"({"cmd":"Device_list"})", R"({"error":"command Device_list not found"})"},
        {R"({"cmd":"device_list "})", R"({"error":"command device_list  not found"})"},
        {R"({"cmd":""})", R"({"error":"command  not found"})"},
        {R"({"cmd":"builtin:os.nothing"})", R"({"error":"command builtin:os.nothing not found"})"},
        // Names come back escaped as JSON, never raw.
        {R"({"cmd":"a\"b\\c\n\u0000"})", R"({"error":"command a\"b\\c\n\u0000 not found"})"},
        {R"({"cmd":"caf\u00e9 \ud83d\ude00"})", "{\"error\":\"command caf\xC3\xA9 \xF0\x9F\x98\x80 not found\"}"},
        {R"({"cmd":"builtin:app.version","args":{"x":1}})",
         R"({"ok":")" + std::string(tessaro::config::version) + "\"}"},
        {R"({"cmd":"device_list","args":{"x":[1,{"y":null}]}})", brisa_list},
    };
    int inventories = 0;
    for (const auto& c : cases) {
        // The message shown on failure is cut to 80 characters because one case is longer than
        // max_page_message_size.
        EXPECT_EQ(road(c.message, inventories), c.reply) << c.message.substr(0, 80);
    }
    // Four cases expect brisa_list: the arguments [1], null, "x" and the nested object. The
    // oversized and the unclosed device_list messages must not add to the count.
    EXPECT_EQ(inventories, 4);
}

}  // namespace
