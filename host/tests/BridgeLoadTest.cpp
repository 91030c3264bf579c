// Eight device_list messages at once, from message text to reply text through the shell's
// page calls, the bridge, the task pool and the real library on the simulator.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <variant>
#include <vector>

#include "CommandBridge.h"
#include "Inventory.h"
#include "InventorySchedule.h"
#include "PageCalls.h"
#include "TaskPool.h"
#include "TestLock.h"
#include "navro/inventory.h"
#include "okFrontPanelSim.h"

namespace fs = std::filesystem;

namespace {

TEST(BridgeLoad, EightDeviceListRequestsAtOnceGetTheSameCompleteReply)
{
    // The process id in the name gives each running copy of the test its own folder.
    const fs::path folder = fs::temp_directory_path() / ("tessaro-load-" + std::to_string(::getpid()));
    fs::create_directories(folder / "resources");
    std::ofstream(folder / "resources" / navro::fpga_file_name) << "stand-in design\n";
    // Each stream is a temporary, so its file is closed and written out when the statement ends.
    // The modules take different routes: 1740000JOK opens and reports both words, 1812000XYZ does
    // not open, 1723000ABC is a model 24, and 1915000TIV is given delays.
    std::ofstream(folder / "scenario.json") << R"({"modules": [
        {"serial": "1740000JOK", "wire_outs": {"0x31": "0x08020100", "0x32": "0x1A2B3C4D"}},
        {"serial": "1812000XYZ", "opens": false},
        {"serial": "1723000ABC", "model": 24},
        {"serial": "1915000TIV", "configure_ms": 20, "mcu_busy_ms": 60,
         "wire_outs": {"0x31": "0x20080200", "0x32": "0x4D2F1"}}]})";
    ASSERT_EQ(::setenv("TESSARO_FRONTPANEL_SIM", (folder / "scenario.json").c_str(), 1), 0);
    okFrontPanelSim_Reset();

    tessaro::InventorySchedule schedule(std::chrono::seconds(1), testlock::take_inventory, tessaro::spawn_task);
    const tessaro::CommandBridge bridge(std::optional<fs::path>(folder), schedule, tessaro::spawn_task);
    tessaro::PageCalls calls;
    bridge.add_to(calls);
    constexpr int requests = 8;
    std::vector<std::promise<std::string>> replies(requests);
    std::vector<int> settled(requests, 0);
    for (int i = 0; i < requests; ++i) {
        calls.answer("tessaro://localhost/", R"({"cmd":"device_list","args":{"request":)" + std::to_string(i) + "}}",
                     [&, i](std::string reply) {
                         // Each callback touches only its own element, so the callbacks need no
                         // lock between them. The count guards the promise: a second set_value
                         // would throw, while a second reply counted here shows up as 2 in the
                         // check at the end.
                         if (++settled[static_cast<std::size_t>(i)] == 1) {
                             replies[static_cast<std::size_t>(i)].set_value(std::move(reply));
                         }
                     });
    }

    // 1812000XYZ stays in the list as Unknown with zeros, while 1723000ABC is left out. The
    // request number must not change the reply, so one text serves all eight.
    const std::string expected =
        R"({"ok":[)"
        R"({"fpga_serial":"1740000JOK","max_rhd":512,"max_rhs":32,"navro_serial":"1A2B3C4D","navro_type":"NAVRO Brisa","rhd":128,"rhs":32},)"
        R"({"fpga_serial":"1812000XYZ","max_rhd":0,"max_rhs":0,"navro_serial":"","navro_type":"Unknown","rhd":0,"rhs":0},)"
        R"({"fpga_serial":"1915000TIV","max_rhd":1024,"max_rhs":128,"navro_serial":"4D2F1","navro_type":"NAVRO Tivra","rhd":1024,"rhs":128})"
        "]}";
    for (auto& reply : replies) {
        auto future = reply.get_future();
        // They share one or two inventories; the bound only guards against a hang.
        ASSERT_EQ(future.wait_for(std::chrono::seconds(120)), std::future_status::ready);
        EXPECT_EQ(future.get(), expected);
    }
    // A future turns ready inside the callback, before the task that called it has ended, so the
    // counts below are read only after the pool is shut down.
    tessaro::shut_down_task_pool();

    EXPECT_EQ(settled, std::vector<int>(requests, 1));
    EXPECT_EQ(okFrontPanelSim_DoubleOpenSeen(), 0);
    // With eight requests made together, a peak of 1 means no two modules were open at the same
    // time.
    EXPECT_EQ(okFrontPanelSim_PeakOpenModules(), 1);
    EXPECT_EQ(okFrontPanelSim_OpenModules(), 0);
    EXPECT_EQ(okFrontPanelSim_LiveObjects(), 0);
    ::unsetenv("TESSARO_FRONTPANEL_SIM");
    fs::remove_all(folder);
}

}  // namespace
