/*
 * Sends named page calls through the command tables and checks who answers, with which value, and
 * what work was started on the way. A call enters an outer table that notes device commands and
 * hands them to an inner one, where the bridge asks an inventory schedule; built-in queries are
 * answered by the outer table itself. Tasks run inline, so the reply is there before the call
 * returns. The last test stands apart and checks which addresses count as the page's own origin.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BuiltinQueries.h"
#include "CommandBridge.h"
#include "PageCalls.h"
#include "PageOrigin.h"
#include "SharedFacts.h"

namespace {

using tessaro::PageCall;
using tessaro::Reply;

// Runs the page call through the shell and a bridge whose tasks run at once on this thread.
struct Harness {
    std::vector<std::string> inventories;  // resource paths the inventory was asked for
    // Counts only tasks started by the bridge; the schedule has its own runner, which is not
    // counted.
    int tasks = 0;
    std::vector<std::string> handled;  // names that reached the command handler
    // Fixed facts keep the answers independent of the machine. They are handed over anew in each
    // call, so a test can change them first.
    tessaro::SystemFacts facts{"x86_64", "linux", "12", "Linux", "/tmp"};

    Reply call(const std::string& name, nlohmann::json args = nlohmann::json::object())
    {
        // A new schedule for each call shares nothing with the one before, so two device_list
        // calls record two paths.
        tessaro::InventorySchedule schedule(
            std::chrono::nanoseconds(0),
            [this](const std::string& path, const std::function<void()>& settle, const navro::ProgressObserver&) {
                settle();
                inventories.push_back(path);
                return tessaro::TakenInventory{};
            },
            [](std::function<void()> task) { task(); });
        const tessaro::CommandBridge bridge(std::optional<std::filesystem::path>("/opt/tessaro"), schedule,
                                            [this](std::function<void()> task) {
                                                ++tasks;
                                                task();
                                            });
        // The program's table, each command noting that it was reached.
        tessaro::PageCalls program;
        tessaro::add_builtin_queries(program, facts);
        bridge.add_to(program);
        tessaro::PageCalls calls;
        for (const char* command : {"device_list", "device_diagnostics"}) {
            // The command pointer is captured by value because the loop variable is gone by the
            // time the handler runs.
            calls.add(
                command,
                [&, command](const nlohmann::json& a, tessaro::Resolver resolve) {
                    handled.push_back(command);
                    program.call(PageCall{command, a}, std::move(resolve));
                },
                tessaro::PageCalls::Arguments::ignored);
        }
        // These go straight into the outer table, past the handlers above, which is why a built-in
        // query leaves handled empty.
        tessaro::add_builtin_queries(calls, facts);

        std::optional<Reply> reply;
        int settled = 0;
        calls.call(PageCall{name, std::move(args)}, [&](Reply r) {
            ++settled;
            reply = std::move(r);
        });
        // A reply that never came fails here, and the fallback below keeps the empty optional from
        // being read.
        EXPECT_EQ(settled, 1) << name;
        return reply.value_or(Reply::error("unsettled"));
    }
};

// The inventory runs on the schedule's worker; the bridge takes no hop of its own.
TEST(CommandRouting, DeviceListAsksTheScheduleAndIgnoresItsArguments)
{
    Harness h;
    // Pairs that start with a string become an object, so the second value is
    // {"serial":"x","n":3}.
    for (const auto& args : {nlohmann::json::object(), nlohmann::json{{"serial", "x"}, {"n", 3}}}) {
        const Reply reply = h.call("device_list", args);
        EXPECT_TRUE(reply.ok);
        EXPECT_EQ(reply.value, nlohmann::json::array());
    }
    EXPECT_EQ(h.tasks, 0);
    EXPECT_EQ(h.inventories, (std::vector<std::string>{"/opt/tessaro/resources", "/opt/tessaro/resources"}));
}

TEST(CommandRouting, OtherNamesAreRefusedAsReceivedWithoutATask)
{
    Harness h;
    for (const std::string name : {"Device_list", "device", "device_list ", " device_list", "DEVICE_LIST", "",
                                   "builtin:app.nope", "device_list\n", "caf\xC3\xA9"}) {
        const Reply reply = h.call(name);
        EXPECT_FALSE(reply.ok) << name;
        // The name comes back byte for byte: "device_list " gives two spaces before "not found".
        EXPECT_EQ(reply.value, "command " + name + " not found");
    }
    EXPECT_EQ(h.tasks, 0);
    EXPECT_TRUE(h.inventories.empty());
}

TEST(CommandRouting, BuiltinQueriesAreAnsweredAtOnce)
{
    Harness h;
    const std::pair<std::string_view, std::string_view> answers[] = {
        {"builtin:app.version", tessaro::config::version},
        {"builtin:app.name", tessaro::config::product_name},
        {"builtin:os.arch", "x86_64"},
        {"builtin:os.platform", "linux"},
        {"builtin:os.version", "12"},
        {"builtin:os.type", "Linux"},
        {"builtin:os.tempdir", "/tmp"},
    };
    for (const auto& [name, answer] : answers) {
        const Reply reply = h.call(std::string(name), {{"ignored", true}});
        EXPECT_TRUE(reply.ok) << name;
        EXPECT_EQ(reply.value, std::string(answer)) << name;
    }
    EXPECT_TRUE(h.handled.empty());
}

TEST(CommandRouting, SimulatedUnitsQueryTellsWhichFrontPanelIsLoaded)
{
    for (const bool simulated : {false, true}) {
        Harness h;
        h.facts.simulated_units = simulated;
        const Reply reply = h.call("builtin:units.simulated");
        EXPECT_TRUE(reply.ok);
        // The value is a JSON boolean, not the text "true" or "false".
        EXPECT_EQ(reply.value, simulated);
        EXPECT_TRUE(h.handled.empty());
    }
}

TEST(CommandRouting, PluginNamesAreRefused)
{
    Harness h;
    // The last name ends in a real command, but the prefix must keep it from being reached.
    for (const std::string name : {"plugin:", "plugin:fs|read", "plugin:device_list"}) {
        const Reply reply = h.call(name);
        EXPECT_FALSE(reply.ok);
        EXPECT_NE(reply.value.get<std::string>().find(name), std::string::npos);
    }
    EXPECT_TRUE(h.handled.empty());
    EXPECT_EQ(h.tasks, 0);
}

TEST(PageOrigin, OnlyThePagesOwnOriginMayCall)
{
    for (const char* uri :
         {"tessaro://localhost", "tessaro://localhost/", "tessaro://localhost/units?x=1", "tessaro://localhost#top"}) {
        EXPECT_TRUE(tessaro::is_page_origin_uri(uri)) << uri;
    }
    for (const char* uri : {"", "about:blank", "https://localhost/", "tessaro://localhost.example/",
                            "tessaro://localhost:8080/", "tessaro://localhost@evil/", "tessaro://other/",
                            "TESSARO://localhost/", "data:text/html,tessaro://localhost/"}) {
        EXPECT_FALSE(tessaro::is_page_origin_uri(uri)) << uri;
    }
}

}  // namespace
