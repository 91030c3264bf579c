/*
 * Sends two device_list commands back to back through the real bridge, schedule and task pool,
 * against a simulated set of three modules, and waits for both replies. It then checks the content
 * of each reply and the simulator's own counters, which tell whether modules were ever open side
 * by side or left behind.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <vector>

#include "CommandBridge.h"
#include "Inventory.h"
#include "InventorySchedule.h"
#include "TaskPool.h"
#include "TestLock.h"
#include "navro/inventory.h"
#include "okFrontPanelSim.h"

namespace fs = std::filesystem;

namespace {

// Two requests at once, through the bridge, the task pool and the real library on the
// simulator: both get the whole list and no module is ever open in two places.
TEST(InventoryConcurrency, TwoDeviceListRequestsAtOnce)
{
    const fs::path folder = fs::temp_directory_path() / ("tessaro-concurrency-" + std::to_string(::getpid()));
    fs::create_directories(folder / "resources");
    std::ofstream(folder / "resources" / navro::fpga_file_name) << "stand-in design\n";
    std::ofstream(folder / "scenario.json") << R"({"modules": [
        {"serial": "1740000JOK", "model": 43, "configure_ms": 100, "mcu_busy_ms": 200,
         "wire_outs": {"0x31": "0x08020100", "0x32": "0x1A2B3C4D"}},
        {"serial": "17400001XY", "model": 43, "opens": false},
        {"serial": "2040000ABC", "model": 43, "configure_ms": 100, "mcu_busy_ms": 200}]})";
    ASSERT_EQ(::setenv("TESSARO_FRONTPANEL_SIM", (folder / "scenario.json").c_str(), 1), 0);
    okFrontPanelSim_Reset();

    tessaro::InventorySchedule schedule(std::chrono::seconds(1), testlock::take_inventory, tessaro::spawn_task);
    const tessaro::CommandBridge bridge(std::optional<fs::path>(folder), schedule, tessaro::spawn_task);
    // The callbacks run on pool threads and hold references to these promises, which must
    // therefore outlive both replies.
    std::promise<tessaro::Reply> first;
    std::promise<tessaro::Reply> second;
    bridge.device_list([&](tessaro::Reply r) { first.set_value(std::move(r)); });
    bridge.device_list([&](tessaro::Reply r) { second.set_value(std::move(r)); });

    std::vector<tessaro::Reply> replies;
    for (auto* promise : {&first, &second}) {
        auto future = promise->get_future();
        // Only a guard against a hang; the simulated delays are far shorter.
        ASSERT_EQ(future.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        replies.push_back(future.get());
    }
    tessaro::shut_down_task_pool();

    for (const tessaro::Reply& reply : replies) {
        ASSERT_TRUE(reply.ok);
        // The module that does not open still has its place in the list, as the "Unknown" record
        // between the two that work.
        ASSERT_EQ(reply.value.size(), 3u) << reply.value;
        // Comes from the scenario's wire-out 0x32, whose value 0x1A2B3C4D is written as hex digits
        // without the prefix.
        EXPECT_EQ(reply.value[0]["navro_serial"], "1A2B3C4D");
        EXPECT_EQ(reply.value[1]["navro_type"], "Unknown");
        EXPECT_EQ(reply.value[2]["fpga_serial"], "2040000ABC");
    }
    EXPECT_EQ(okFrontPanelSim_DoubleOpenSeen(), 0);
    // Exactly 1: modules were opened, but never two at a time.
    EXPECT_EQ(okFrontPanelSim_PeakOpenModules(), 1);
    EXPECT_EQ(okFrontPanelSim_LiveObjects(), 0);
    fs::remove_all(folder);
}

}  // namespace
