// With the simulator as FrontPanel, the bus facts come from its scenario, and the whole road
// from device_list to device_diagnostics runs on the real library.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "BusFacts.h"
#include "CommandBridge.h"
#include "Inventory.h"
#include "SimFixtures.h"
#include "navro/inventory.h"

namespace {

TEST(SimulatedBus, TheScenarioSaysWhichDevicesAreThereAndWhichOpen)
{
    simtest::Scenario scenario(R"({"device_count": 0, "modules": [
        {"serial": "DENIED", "accessible": false}, {"serial": "OTHER", "model": 24}, {"serial": "OK1"}]})");
    const tessaro::BusFacts expected{"simulator", {{"", false}, {"", true}, {"", true}}};
    EXPECT_EQ(tessaro::simulated_bus_facts(), expected);
    EXPECT_EQ(tessaro::current_bus_facts(), expected);  // the machine's own bus is not asked
    scenario.rewrite(R"({"modules": []})");
    EXPECT_EQ(tessaro::current_bus_facts(), (tessaro::BusFacts{"simulator", {}}));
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

    const tessaro::CommandBridge bridge([&] { return std::optional(folder.path()); }, tessaro::take_inventory,
                                        [](std::function<void()> task) { task(); }, tessaro::current_bus_facts);
    const auto ask = [&](const char* name) {
        std::optional<tessaro::Reply> reply;
        bridge.handle(tessaro::PageCall{name}, [&](tessaro::Reply r) { reply = std::move(r); });
        return reply.value().value;
    };
    EXPECT_EQ(ask("device_list").size(), 2u);
    const nlohmann::json report = ask("device_diagnostics");
    EXPECT_EQ(report["failures"], nlohmann::json::parse(R"([{"fpga_serial": "1740000NOP",
        "message": "Device could not be opened.  Is one connected?", "step": "open"}])"));
    EXPECT_EQ(report["other_modules"], nlohmann::json::parse(R"([{"fpga_serial": "1723000ABC", "model": 24}])"));
    EXPECT_EQ(report["bus"], nlohmann::json::parse(R"({"devices": [{"accessible": true, "devnode": ""},
        {"accessible": false, "devnode": ""}, {"accessible": true, "devnode": ""}], "source": "simulator"})"));
    EXPECT_EQ(report["fpga_file"]["state"], "present");
    EXPECT_EQ(report["units"], 2);
}

}  // namespace
