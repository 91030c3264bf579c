// With the simulator as FrontPanel, the bus facts come from its scenario, and the whole road
// from device_list to device_diagnostics runs on the real library.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <optional>

#include "CommandBridge.h"
#include "Inventory.h"
#include "SimFixtures.h"
#include "SimulatedBus.h"
#include "TaskPool.h"
#include "TestLock.h"
#include "UnitBus.h"
#include "navro/inventory.h"

namespace {

TEST(SimulatedBus, TheScenarioSaysWhichDevicesAreThereAndWhichOpen)
{
    simtest::Scenario scenario(R"({"device_count": 0, "modules": [
        {"serial": "DENIED", "accessible": false}, {"serial": "OTHER", "model": 24}, {"serial": "OK1"}]})");
    // Each device carries its module's serial, as a USB device's serial number names the module.
    const tessaro::BusFacts expected{"simulator", {{"", false, "DENIED"}, {"", true, "OTHER"}, {"", true, "OK1"}}};
    EXPECT_EQ(tessaro::simulated_bus_facts(), expected);
    // The machine's own bus is not asked; who may open its devices is still the machine's.
    const auto devices = [] {
        auto facts = tessaro::current_bus_facts();
        EXPECT_TRUE(facts && facts->access);
        if (facts) facts->access.reset();
        return facts;
    };
    EXPECT_EQ(devices(), expected);
    scenario.rewrite(R"({"modules": []})");
    EXPECT_EQ(devices(), (tessaro::BusFacts{"simulator", {}}));
}

TEST(SimulatedBus, DiagnosticsOfTheInventoryThatDeviceListRan)
{
    simtest::Scenario scenario(R"({"modules": [
        {"serial": "1740000JOK", "wire_outs": {"0x31": "0x08020100", "0x32": "0x1A2B3C4D"}},
        {"serial": "1740000NOP", "accessible": false},
        {"serial": "1723000ABC", "model": 24}]})");
    simtest::TempDir folder;
    std::filesystem::create_directories(folder.path() / "resources");
    std::ofstream(folder.path() / "resources" / navro::fpga_file_name) << "stand-in design\n";

    const auto at_once = [](std::function<void()> task) { task(); };
    tessaro::InventorySchedule schedule(std::chrono::nanoseconds(0), testlock::take_inventory, at_once);
    const tessaro::CommandBridge bridge(std::optional(folder.path()), schedule, at_once, tessaro::current_bus_facts);
    const auto ask = [&](const char* name) {
        std::optional<tessaro::Reply> reply;
        const auto command = std::string_view(name) == "device_list" ? &tessaro::CommandBridge::device_list
                                                                     : &tessaro::CommandBridge::device_diagnostics;
        (bridge.*command)([&](tessaro::Reply r) { reply = std::move(r); });
        return reply.value().value;
    };
    EXPECT_EQ(ask("device_list").size(), 2u);
    const nlohmann::json report = ask("device_diagnostics");
    EXPECT_EQ(report["failures"], nlohmann::json::parse(R"([{"fpga_serial": "1740000NOP", "frontpanel_code": -1,
        "message": "Device could not be opened.  Is one connected?", "step": "open"}])"));
    EXPECT_EQ(report["other_modules"], nlohmann::json::parse(R"([{"fpga_serial": "1723000ABC", "model": 24}])"));
    EXPECT_EQ(report["bus"], nlohmann::json::parse(R"({"devices": [
        {"accessible": true, "devnode": "", "serial": "1740000JOK"},
        {"accessible": false, "devnode": "", "serial": "1740000NOP"},
        {"accessible": true, "devnode": "", "serial": "1723000ABC"}], "source": "simulator"})"));
    EXPECT_EQ(report["fpga_file"]["state"], "present");
    EXPECT_EQ(report["units"], 2);
}

// On the real pool: a device_diagnostics sent while two device_list requests run is answered
// once their inventory has ended, from it, and no inventory runs for it.
TEST(SimulatedBus, DiagnosticsWaitForTheInventoriesInFlight)
{
    simtest::Scenario scenario(R"({"modules": [
        {"serial": "1740000JOK", "configure_ms": 100, "mcu_busy_ms": 200},
        {"serial": "1740000MCU", "mcu_busy_ms": -1}]})");
    simtest::TempDir folder;
    std::filesystem::create_directories(folder.path() / "resources");
    std::ofstream(folder.path() / "resources" / navro::fpga_file_name) << "stand-in design\n";
    okFrontPanelSim_Reset();

    std::atomic<int> inventories = 0;
    tessaro::InventorySchedule schedule(
        std::chrono::seconds(1),
        [&](const std::string& path, const std::function<void()>& settle, const navro::ProgressObserver& observer) {
            ++inventories;
            return testlock::take_inventory(path, settle, observer);
        },
        tessaro::spawn_task);
    const tessaro::CommandBridge bridge(std::optional(folder.path()), schedule, tessaro::spawn_task,
                                        tessaro::current_bus_facts);
    std::promise<void> first;
    std::promise<void> second;
    std::promise<nlohmann::json> report;
    bridge.device_list([&](tessaro::Reply) { first.set_value(); });
    bridge.device_list([&](tessaro::Reply) { second.set_value(); });
    std::future<void> lists[] = {first.get_future(), second.get_future()};
    bridge.device_diagnostics([&](tessaro::Reply r) { report.set_value(std::move(r.value)); });

    auto answer = report.get_future();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    for (auto& list : lists) ASSERT_EQ(list.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    tessaro::shut_down_task_pool();

    // Sent before any inventory had ended, so not the null of "none yet".
    const nlohmann::json diagnosis = answer.get();
    ASSERT_TRUE(diagnosis.is_object()) << diagnosis;
    EXPECT_EQ(
        diagnosis["failures"],
        nlohmann::json::parse(
            R"([{"fpga_serial": "1740000MCU", "frontpanel_code": null, "message": "MCU is not idle", "step": "mcu_wait"}])"));
    EXPECT_EQ(diagnosis["units"], 2);
    // Each inventory the two lists got opened each module once: none was started for the
    // diagnostics.
    int opens = 0;
    for (const auto& call : simtest::calls()) opens += call.name() == "okFrontPanel_OpenBySerial";
    EXPECT_GE(inventories, 1);
    EXPECT_LE(inventories, 2);
    EXPECT_EQ(opens, 2 * inventories);
    EXPECT_EQ(okFrontPanelSim_DoubleOpenSeen(), 0);
}

}  // namespace
