/*
 * Checks the diagnostics reply both built directly from a report and asked for through a command
 * bridge. The direct tests pin its JSON text, its null cases and the state told for an FPGA file
 * on disk. The bridge tests use a helper that puts spawned tasks in a queue, so nothing runs until
 * the test drains it, and the order of sending and draining decides which inventory a call sees.
 * Its second and third inventories give fewer records than the one before, so a reply shows which
 * run it came from.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Advice.h"
#include "CommandBridge.h"
#include "Diagnostics.h"
#include "RecordsJson.h"

namespace {

using navro::Step;
using tessaro::BusFacts;
using tessaro::Reply;

// The reply the window gets for `report`.
nlohmann::json reply_of(const navro::InventoryReport& report, const std::optional<std::string>& resource_path,
                        const std::optional<BusFacts>& bus)
{
    return tessaro::diagnostics_json(tessaro::diagnostics_report(report, resource_path, bus),
                                     tessaro::Audience::window);
}

// Two records, one of them a placeholder for the module that also has a failure, and one module of
// another model. The expected "units" of 2 counts the placeholder too, but not the other module.
const navro::InventoryReport mixed = {
    {{"NAVRO Brisa", "1740000JOK", "1A2B3C4D", 128, 32, 512, 32}, {"Unknown", "1740000MCU", "", 0, 0, 0, 0}},
    {{"1740000MCU", Step::mcu_wait, "MCU is not idle", -8}},  // unplugged during the wait
    {{"1723000ABC", 24}},
};

TEST(Diagnostics, WritesMembersInByteOrderOfKeys)
{
    const BusFacts bus{"udev", {{"/dev/bus/usb/001/004", false, "1740000NOP"}, {"/dev/bus/usb/002/003", true, ""}}};
    const tessaro::DiagnosticsReport report = tessaro::diagnostics_report(mixed, std::nullopt, bus);
    nlohmann::json reply = tessaro::diagnostics_json(report, tessaro::Audience::window);
    // The advice is worked out from the same report (AdviceTest.cpp), in the audience's words.
    EXPECT_EQ(reply["advice"], tessaro::advice_json(tessaro::advice(report, tessaro::Audience::window)));
    EXPECT_EQ(tessaro::diagnostics_json(report, tessaro::Audience::terminal)["advice"],
              tessaro::advice_json(tessaro::advice(report, tessaro::Audience::terminal)));
    // The advice was compared above, so it is taken out to keep its wording out of the exact text
    // below.
    reply.erase("advice");
    // nlohmann::json keeps object members sorted by key, so dump() gives one fixed text whatever
    // order they were written in. Arrays keep the order of the report.
    EXPECT_EQ(reply.dump(),
              R"({"bus":{"devices":[{"accessible":false,"devnode":"/dev/bus/usb/001/004","serial":"1740000NOP"},)"
              R"({"accessible":true,"devnode":"/dev/bus/usb/002/003","serial":""}],"source":"udev"},)"
              R"("failures":[{"fpga_serial":"1740000MCU","frontpanel_code":-8,)"
              R"("message":"MCU is not idle","step":"mcu_wait"}],)"
              R"("fpga_file":{"folder":null,"name":"dalo7310a75.bit","stand_in":false,"state":"missing"},)"
              // This test program links no FrontPanel.
              R"("frontpanel":null,)"
              R"("other_modules":[{"fpga_serial":"1723000ABC","model":24}],"units":2})");
    EXPECT_EQ(reply_of({}, std::nullopt, std::nullopt)["bus"], nullptr);
    // A failure without a code says so.
    const navro::InventoryReport busy = {{}, {{"1740000MCU", Step::mcu_wait, "MCU is not idle"}}, {}};
    EXPECT_EQ(reply_of(busy, std::nullopt, std::nullopt)["failures"][0]["frontpanel_code"], nullptr);
}

TEST(Diagnostics, NamesEveryStepAndTellsWhetherTheFpgaFileCanBeLoaded)
{
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's folders.
    const auto folder = fs::temp_directory_path() / ("tessaro-diagnostics-" + std::to_string(::getpid()));
    // Makes "empty" itself as well as a directory bearing the FPGA file's name, which is why
    // "empty" is not in the list below.
    fs::create_directories(folder / "empty" / "subfolder" / "dalo7310a75.bit");
    for (const char* name : {"present", "stand-in", "longer", "shorter", "linked", "dangling", "files"}) {
        fs::create_directories(folder / name);
    }
    // The whole content has to match: "longer" starts with this text and "shorter" lacks just its
    // final newline, and both must count as real designs.
    const std::string stand_in = "stand-in FPGA configuration for development builds\n";
    // Each temporary stream is closed at the end of its statement, so the content is on disk
    // before a report looks at it.
    std::ofstream(folder / "present" / "dalo7310a75.bit") << "design";
    std::ofstream(folder / "stand-in" / "dalo7310a75.bit") << stand_in;
    std::ofstream(folder / "longer" / "dalo7310a75.bit") << stand_in << "and a real design after it";
    std::ofstream(folder / "shorter" / "dalo7310a75.bit") << stand_in.substr(0, stand_in.size() - 1);
    std::ofstream(folder / "empty" / "dalo7310a75.bit");
    // Installed from the package, the file is a link (update-alternatives) to the file in use.
    std::ofstream(folder / "files" / "stand-in.bit") << stand_in;
    fs::create_symlink(folder / "files" / "stand-in.bit", folder / "linked" / "dalo7310a75.bit");
    // The target is never created. A link to nothing must read as "missing", not "present" or
    // "empty".
    fs::create_symlink(folder / "files" / "gone.bit", folder / "dangling" / "dalo7310a75.bit");

    const struct {
        std::string path;
        const char* state;
        bool stand_in;
    } cases[] = {
        {(folder / "present").string(), "present", false},
        {(folder / "present/").string(), "present", false},
        {(folder / "stand-in").string(), "present", true},
        {(folder / "longer").string(), "present", false},
        {(folder / "shorter").string(), "present", false},
        {(folder / "linked").string(), "present", true},
        {(folder / "dangling").string(), "missing", false},
        {(folder / "empty").string(), "empty", false},
        {(folder / "absent").string(), "missing", false},
        {(folder / "empty" / "subfolder").string(), "missing", false},  // a folder by that name is no file
    };
    for (const auto& c : cases) {
        const nlohmann::json file = reply_of({}, c.path, std::nullopt)["fpga_file"];
        EXPECT_EQ(file["state"], c.state) << c.path;
        EXPECT_EQ(file["stand_in"], c.stand_in) << c.path;
        // The folder comes back exactly as it was given, so the "present/" case keeps its trailing
        // slash.
        EXPECT_EQ(file["folder"], c.path);
    }
    std::filesystem::remove_all(folder);

    navro::InventoryReport report;
    for (const Step step : {Step::open, Step::fpga_load, Step::host_interface, Step::mcu_wait}) {
        // One failure for each step, in a known order, so that the names read back below also show
        // that the order is kept.
        report.failures.push_back({"S", step, "m"});
    }
    std::vector<std::string> steps;
    const nlohmann::json written = reply_of(report, std::nullopt, std::nullopt);
    for (const auto& failure : written["failures"]) {
        steps.push_back(failure["step"]);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"open", "fpga_load", "host_interface", "mcu_wait"}));
}

// A bridge and its schedule whose tasks wait until the test runs them, over an inventory that
// counts its runs.
struct Bridge {
    explicit Bridge(std::optional<std::filesystem::path> resource_folder = "/opt/tessaro")
        : folder(std::move(resource_folder))
    {
    }

    // Members are initialised in the order declared: `schedule` takes `spawn`, and `bridge` takes
    // `folder`, `schedule` and `spawn`, so those must stay above their users. The lambdas hold
    // `this`, so a Bridge must stay where it was built.
    std::optional<std::filesystem::path> folder;
    int inventories = 0;
    std::function<void()> during_inventory;   // runs inside the next inventory, after its wait
    std::deque<std::function<void()>> tasks;  // a deque: a running task may add more
    const std::function<void(std::function<void()>)> spawn = [this](std::function<void()> task) {
        tasks.push_back(std::move(task));
    };
    // Gives `mixed` less one record for each run before (at most two).
    navro::InventoryReport next_report()
    {
        // With two records in `mixed`, the first run gives 2, the second 1 and later ones 0.
        // Without the limit of two, a fourth run would compute 2 - 3 in an unsigned type and ask
        // for a huge size. The failures and other modules stay the same in every run.
        navro::InventoryReport report = mixed;
        report.records.resize(report.records.size() - static_cast<std::size_t>(std::min(inventories, 2)));
        ++inventories;
        return report;
    }
    tessaro::InventorySchedule schedule{
        std::chrono::nanoseconds(0),
        [this](const std::string&, const std::function<void()>& settle, const navro::ProgressObserver&) {
            // The wait ends before the hook runs, so requests the hook sends come too late to join
            // this inventory.
            settle();
            // The hook is cleared before it is called and so runs once. Left in place, it would
            // send its requests again in the next inventory and replace the outcomes the test
            // holds.
            if (auto hook = std::exchange(during_inventory, nullptr)) hook();
            return next_report();
        },
        spawn, std::chrono::nanoseconds(0)};
    tessaro::CommandBridge bridge{folder, schedule, spawn, [] { return BusFacts{"simulator", {{"", true, ""}}}; }};

    // The call's outcome once settled; empty while it waits.
    std::shared_ptr<std::optional<Reply>> send(const std::string& name)
    {
        // Shared between the caller and the callback, because the reply may come long after this
        // function has returned.
        auto outcome = std::make_shared<std::optional<Reply>>();
        // Any name other than "device_list" sends device_diagnostics.
        const auto command =
            name == "device_list" ? &tessaro::CommandBridge::device_list : &tessaro::CommandBridge::device_diagnostics;
        (bridge.*command)([outcome](Reply r) {
            EXPECT_FALSE(outcome->has_value()) << "settled twice";
            *outcome = std::move(r);
        });
        return outcome;
    }
    // Runs the first task waiting; false when none was.
    bool run_one()
    {
        if (tasks.empty()) return false;
        // The task runs while still at the front. Adding to the back of a deque leaves references
        // to its elements valid, so the task may spawn others. It must not call run_one itself,
        // which would start the same task again.
        tasks.front()();
        tasks.pop_front();
        return true;
    }
    void run_tasks()
    {
        // Also runs the tasks that were added while draining, so it returns only when nothing is
        // left waiting.
        while (run_one()) {}
    }
};

// Must equal the bus facts the Bridge helper supplies, since the expected replies are built from
// it.
const BusFacts simulator_bus{"simulator", {{"", true, ""}}};

TEST(Diagnostics, AnswersFromTheLatestInventoryWithoutRunningOne)
{
    Bridge b;
    const auto before = b.send("device_diagnostics");
    b.run_tasks();
    ASSERT_TRUE(before->has_value());
    EXPECT_TRUE((*before)->ok);
    EXPECT_EQ((*before)->value, nullptr);  // no inventory yet

    // Asked while a device_list waits: answered with that inventory's report when it ends.
    const auto list = b.send("device_list");
    // Both calls are sent before any task runs, so the diagnostics call finds the device_list
    // still unanswered.
    const auto during = b.send("device_diagnostics");
    EXPECT_FALSE(during->has_value());
    b.run_tasks();
    ASSERT_TRUE(list->has_value() && during->has_value());
    EXPECT_EQ((*list)->value, tessaro::navro_info_json(mixed.records));  // the records alone, as ever
    // The bridge was given "/opt/tessaro", and the report names the "resources" folder inside it.
    const nlohmann::json expected = reply_of(mixed, "/opt/tessaro/resources", simulator_bus);
    EXPECT_EQ((*during)->value, expected);

    const auto after = b.send("device_diagnostics");
    b.run_tasks();
    ASSERT_TRUE(after->has_value());
    EXPECT_EQ((*after)->value, expected);
    // Three diagnostics calls and one device_list cost a single inventory: the one the list asked
    // for.
    EXPECT_EQ(b.inventories, 1);
}

TEST(Diagnostics, WaitsForTheInventoryTheLastDeviceListInFlightGets)
{
    // A device_list sent while an inventory is under way gets the next one; device_diagnostics
    // sent after it waits for that one too, and starts none of its own.
    Bridge b;
    std::shared_ptr<std::optional<Reply>> second;
    std::shared_ptr<std::optional<Reply>> waiting;
    // Sends both calls from within the first inventory, after its wait, which is the only moment
    // at which they need a second one.
    b.during_inventory = [&] {
        second = b.send("device_list");
        waiting = b.send("device_diagnostics");
    };
    const auto first = b.send("device_list");
    b.run_tasks();
    // The hook sets `second` and `waiting` together, so testing `second` for null covers both.
    ASSERT_TRUE(first->has_value() && second && second->has_value() && waiting->has_value());
    EXPECT_EQ((*first)->value.size(), 2u);
    EXPECT_EQ((*second)->value.size(), 1u);
    // One unit is what the second run gives. A 2 here would mean that the call was answered from
    // the first inventory, which was already under way.
    EXPECT_EQ((*waiting)->value["units"], 1);
    EXPECT_EQ(b.inventories, 2);
}

TEST(Diagnostics, WaitsForTheStartUpInventory)
{
    Bridge b;
    // Only queues the start-up inventory. The diagnostics call after it must wait although no
    // device_list was ever sent.
    b.schedule.start("/opt/tessaro/resources");
    const auto waiting = b.send("device_diagnostics");
    EXPECT_FALSE(waiting->has_value());
    b.run_tasks();
    ASSERT_TRUE(waiting->has_value());
    EXPECT_EQ((*waiting)->value, reply_of(mixed, "/opt/tessaro/resources", simulator_bus));
    EXPECT_EQ(b.inventories, 1);
}

TEST(Diagnostics, WithoutAResourceFolderTheReportHasNoUnitsAndNoFile)
{
    Bridge b(std::nullopt);
    const auto list = b.send("device_list");
    const auto report = b.send("device_diagnostics");
    b.run_tasks();
    EXPECT_EQ((*list)->value, nlohmann::json::array());
    ASSERT_TRUE(report->has_value());
    // Why there is none is this test program's own case (ResourceFolderTest.cpp).
    EXPECT_EQ((*report)->value,
              tessaro::diagnostics_json(
                  tessaro::diagnostics_report({}, std::nullopt, simulator_bus, tessaro::program_missing_resources()),
                  tessaro::Audience::window));
    EXPECT_EQ((*report)->value["fpga_file"]["folder"], nullptr);
    // With no folder, both calls are answered without touching a module.
    EXPECT_EQ(b.inventories, 0);
}

}  // namespace
