// The schedule on the real library and the simulator: who shares which inventory, counted
// on the simulator's call log.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Inventory.h"
#include "InventorySchedule.h"
#include "SimFixtures.h"
#include "TaskPool.h"
#include "TestLock.h"
#include "navro/inventory.h"
#include "okFrontPanelSim.h"

namespace {

using namespace std::chrono_literals;
using tessaro::InventoryResult;
using tessaro::InventorySchedule;

const InventorySchedule::Enumerate take_inventory = testlock::take_inventory;

// Enumerations so far: each one counts the modules first.
long enumerations()
{
    const auto calls = simtest::calls();
    return std::count_if(calls.begin(), calls.end(),
                         [](const simtest::Call& c) { return c.name() == "okFrontPanel_GetDeviceCount"; });
}

std::vector<std::string> serials(const InventoryResult& result)
{
    std::vector<std::string> serials;
    for (const auto& record : result.report.records) serials.push_back(record.fpga_serial);
    return serials;
}

class InventoryScheduleTest : public simtest::CleanSimulator {
protected:
    void TearDown() override
    {
        CleanSimulator::TearDown();
        EXPECT_EQ(okFrontPanelSim_DoubleOpenSeen(), 0);
        EXPECT_LE(okFrontPanelSim_PeakOpenModules(), 1);
    }

    // Sends `count` requests at once; gives a future per request.
    std::vector<std::future<std::shared_ptr<const InventoryResult>>> ask(InventorySchedule& schedule, int count)
    {
        std::vector<std::future<std::shared_ptr<const InventoryResult>>> futures;
        for (int i = 0; i < count; ++i) {
            auto promise = std::make_shared<std::promise<std::shared_ptr<const InventoryResult>>>();
            futures.push_back(promise->get_future());
            schedule.request(resources, [promise](std::shared_ptr<const InventoryResult> records) {
                promise->set_value(std::move(records));
            });
        }
        return futures;
    }

    static std::shared_ptr<const InventoryResult> answer(std::future<std::shared_ptr<const InventoryResult>>& future)
    {
        // Only a guard against a hang.
        if (future.wait_for(120s) != std::future_status::ready) {
            ADD_FAILURE() << "no answer";
            return nullptr;
        }
        return future.get();
    }

    // Waits until the running inventory has begun to enumerate.
    static void wait_for_enumeration(long count)
    {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (enumerations() < count && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
        ASSERT_GE(enumerations(), count);
    }

    simtest::TempDir folder;
    const std::string resources = folder.path().string();
    const std::filesystem::path bit = folder.write(navro::fpga_file_name, "bits");
};

// The page's first request comes while the inventory begun at start-up still waits: it gets
// that inventory's list, and so do all others that come during the wait.
TEST_F(InventoryScheduleTest, RequestsDuringTheWaitJoinTheInventory)
{
    simtest::Scenario scenario(R"({"modules": [{"serial": "1740000JOK", "wire_outs": {"0x31": "0x08020100"}}]})");
    InventorySchedule schedule(1s, take_inventory, tessaro::spawn_task);
    EXPECT_EQ(schedule.latest(), nullptr);
    schedule.start(resources);
    auto futures = ask(schedule, 5);
    std::shared_ptr<const InventoryResult> first;
    for (auto& future : futures) {
        const auto records = answer(future);
        ASSERT_NE(records, nullptr);
        EXPECT_EQ(serials(*records), std::vector<std::string>{"1740000JOK"});
        if (!first) first = records;
        EXPECT_EQ(records, first) << "every request shares the one list";
    }
    EXPECT_EQ(enumerations(), 1);
    EXPECT_EQ(schedule.latest(), first);
}

// The page asks once its window is up, which can take longer than the settle time: the
// inventory begun at start-up holds its enumeration until that first request, which then gets
// it rather than waiting for one more inventory; and it sees the modules as they were then.
TEST_F(InventoryScheduleTest, StartUpInventoryHoldsItsEnumerationForTheFirstRequest)
{
    simtest::Scenario scenario(R"({"modules": [{"serial": "OLD"}]})");
    InventorySchedule schedule(100ms, take_inventory, tessaro::spawn_task, 60s);
    schedule.start(resources);
    std::this_thread::sleep_for(400ms);  // well past the settle time
    EXPECT_EQ(enumerations(), 0) << "nobody asked yet";
    scenario.rewrite(R"({"modules": [{"serial": "OLD"}, {"serial": "NEW"}]})");
    auto futures = ask(schedule, 1);
    const auto result = answer(futures[0]);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(serials(*result), (std::vector<std::string>{"OLD", "NEW"}));
    EXPECT_EQ(enumerations(), 1);
}

// With no request, the start-up inventory still runs once its hold is over, so that the
// diagnostics have something to tell.
TEST_F(InventoryScheduleTest, StartUpInventoryRunsWithoutARequestOnceTheHoldIsOver)
{
    simtest::Scenario scenario(R"({"modules": [{"serial": "1740000JOK"}]})");
    InventorySchedule schedule(50ms, take_inventory, tessaro::spawn_task, 200ms);
    schedule.start(resources);
    const auto end = std::chrono::steady_clock::now() + 60s;  // only a guard against a hang
    while (!schedule.latest() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    ASSERT_NE(schedule.latest(), nullptr);
    EXPECT_EQ(serials(*schedule.latest()), std::vector<std::string>{"1740000JOK"});
    EXPECT_EQ(enumerations(), 1);
}

// A program that may still turn out to be a second start begins the start-up inventory's wait
// but does not enumerate, however long the hold, until it is admitted as the one instance.
TEST_F(InventoryScheduleTest, StartUpInventoryBegunUnadmittedEnumeratesOnlyOnceAdmitted)
{
    simtest::Scenario scenario(R"({"modules": [{"serial": "1740000JOK"}]})");
    InventorySchedule schedule(20ms, take_inventory, tessaro::spawn_task, 20ms);
    schedule.start(resources, false);
    std::this_thread::sleep_for(400ms);  // well past the settle time and the hold
    EXPECT_EQ(enumerations(), 0) << "a start not admitted touches no unit";
    EXPECT_EQ(schedule.latest(), nullptr);
    schedule.admit();
    const auto end = std::chrono::steady_clock::now() + 60s;  // only a guard against a hang
    while (!schedule.latest() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    ASSERT_NE(schedule.latest(), nullptr);
    EXPECT_EQ(serials(*schedule.latest()), std::vector<std::string>{"1740000JOK"});
    EXPECT_EQ(enumerations(), 1);
}

// Requests that come once enumeration has begun get the next inventory, which they all share,
// and which sees the modules as they were after they came.
TEST_F(InventoryScheduleTest, RequestsAfterEnumerationBeganShareTheNextInventory)
{
    simtest::Scenario scenario(R"({"modules": [{"serial": "OLD", "configure_ms": 800}]})");
    InventorySchedule schedule(200ms, take_inventory, tessaro::spawn_task);
    auto early = ask(schedule, 1);
    wait_for_enumeration(1);
    // Attached after the first enumeration began: only a later enumeration can see it.
    scenario.rewrite(R"({"modules": [{"serial": "OLD", "configure_ms": 100}, {"serial": "NEW"}]})");
    auto late = ask(schedule, 10);

    const auto first = answer(early[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(serials(*first), std::vector<std::string>{"OLD"});
    std::shared_ptr<const InventoryResult> shared;
    for (auto& future : late) {
        const auto records = answer(future);
        ASSERT_NE(records, nullptr);
        EXPECT_EQ(serials(*records), (std::vector<std::string>{"OLD", "NEW"}));
        if (!shared) shared = records;
        EXPECT_EQ(records, shared);
    }
    EXPECT_EQ(enumerations(), 2);
    EXPECT_EQ(schedule.latest(), shared);
}

// However many requests come at once, the last answer comes within two inventories, and the
// modules are still opened one at a time.
TEST_F(InventoryScheduleTest, ManyRequestsWaitForAtMostTwoInventories)
{
    simtest::Scenario scenario(R"({"modules": [{"serial": "A", "configure_ms": 100, "mcu_busy_ms": 100},
                                               {"serial": "B", "configure_ms": 100}]})");
    InventorySchedule schedule(1s, take_inventory, tessaro::spawn_task);
    std::vector<std::future<std::shared_ptr<const InventoryResult>>> futures;
    std::vector<std::thread> senders;
    std::mutex futures_mutex;
    for (int i = 0; i < 20; ++i) {
        senders.emplace_back([&, i] {
            std::this_thread::sleep_for(i * 60ms);  // spread over the first inventory
            auto mine = ask(schedule, 1);
            const std::lock_guard lock(futures_mutex);
            futures.push_back(std::move(mine[0]));
        });
    }
    for (auto& sender : senders) sender.join();
    for (auto& future : futures) {
        const auto records = answer(future);
        ASSERT_NE(records, nullptr);
        EXPECT_EQ(serials(*records), (std::vector<std::string>{"A", "B"}));
    }
    EXPECT_LE(enumerations(), 2);
    EXPECT_EQ(okFrontPanelSim_PeakOpenModules(), 1);
}

// Progress is told for the inventories a request waits for, each module as it begins, all
// before the inventory's result; inventories are numbered in the order they enumerate, the
// start-up one whose hold ran out with nobody asking included, though it keeps quiet.
TEST_F(InventoryScheduleTest, TellsProgressOfRequestedInventoriesBeforeTheirResult)
{
    simtest::Scenario scenario(R"({"modules": [{"serial": "A"}]})");
    InventorySchedule schedule(20ms, take_inventory, tessaro::spawn_task, 100ms);
    std::mutex heard_mutex;
    std::vector<std::string> heard;
    const auto hear = [&](std::string line) {
        const std::lock_guard lock(heard_mutex);
        heard.push_back(std::move(line));
    };
    schedule.listen([&](const tessaro::InventoryProgress& told) {
        const auto& [module, modules, serial] = told.progress;
        hear(std::to_string(told.inventory) + ": " + std::to_string(module) + "/" + std::to_string(modules) + " " +
             serial);
    });

    schedule.start(resources);
    const auto end = std::chrono::steady_clock::now() + 60s;  // only a guard against a hang
    while (!schedule.latest() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    ASSERT_NE(schedule.latest(), nullptr);

    scenario.rewrite(R"({"modules": [{"serial": "B"}, {"serial": "O", "model": 24}, {"serial": "C"}]})");
    for (int inventory = 2; inventory <= 3; ++inventory) {
        auto futures = ask(schedule, 1);
        ASSERT_NE(answer(futures[0]), nullptr);
        hear("result");
    }
    schedule.listen({});
    auto unheard = ask(schedule, 1);
    ASSERT_NE(answer(unheard[0]), nullptr);

    const std::lock_guard lock(heard_mutex);
    EXPECT_EQ(heard, (std::vector<std::string>{"2: 1/2 B", "2: 2/2 C", "result", "3: 1/2 B", "3: 2/2 C", "result"}));
}

// A request for another folder never shares an inventory of the first.
TEST_F(InventoryScheduleTest, OtherFolderGetsItsOwnInventory)
{
    simtest::Scenario scenario(R"({"modules": [{"serial": "1740000JOK"}]})");
    simtest::TempDir empty;
    InventorySchedule schedule(100ms, take_inventory, tessaro::spawn_task);
    auto with_file = ask(schedule, 1);
    std::promise<std::shared_ptr<const InventoryResult>> without_file;
    schedule.request(empty.path().string(),
                     [&](std::shared_ptr<const InventoryResult> r) { without_file.set_value(r); });
    auto future = without_file.get_future();
    const auto placeholders = answer(future);
    const auto units = answer(with_file[0]);
    ASSERT_TRUE(placeholders && units);
    EXPECT_EQ(placeholders->report.records.at(0).navro_type, "Unknown");
    EXPECT_EQ(placeholders->resource_path, empty.path().string());
    EXPECT_EQ(units->report.records.at(0).navro_type, "NAVRO Tivra");
    EXPECT_EQ(enumerations(), 2);
}

}  // namespace
