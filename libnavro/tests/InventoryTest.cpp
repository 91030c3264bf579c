/*
 * Runs the inventory calls against a simulated FrontPanel library and checks the records, the
 * order of FrontPanel calls and the progress reports. A test normally describes its modules as
 * JSON in a Scenario, runs an inventory and compares the whole result, order included. The fixture
 * supplies a resource folder that holds a design file, and after each test checks that modules
 * were opened one at a time. Its inventory() helper skips the settling wait; the tests of waiting
 * and progress go through the public calls.
 */
#include "navro/inventory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "SimFixtures.h"
#include "navro/detail/inventory.h"
#include "okFrontPanelSim.h"

namespace {

using navro::NAVROInfo;
using simtest::Scenario;
using Units = std::vector<NAVROInfo>;
using namespace std::chrono_literals;

// Written out in full instead of calling placeholder_info, so a change to the record made there
// shows up as a failed comparison.
NAVROInfo placeholder(const std::string& serial)
{
    return {"Unknown", serial, "", 0, 0, 0, 0};
}

class InventoryTest : public simtest::CleanSimulator {
protected:
    // Whatever happened, nothing stays open and no module was ever open twice.
    void TearDown() override
    {
        // The override replaces the base class's TearDown, so that one has to be called explicitly
        // for its own checks and cleanup to run.
        CleanSimulator::TearDown();
        EXPECT_EQ(okFrontPanelSim_DoubleOpenSeen(), 0);
        EXPECT_LE(okFrontPanelSim_PeakOpenModules(), 1);
    }

    Units inventory(const std::string& resource_path) { return navro::detail::get_navro_info(resource_path, 0ns); }

    // Must be declared before bit, whose initializer writes the design file into this folder;
    // members are initialized in declaration order.
    simtest::TempDir resources;
    const std::filesystem::path bit = resources.write(navro::fpga_file_name, "bits");
};

TEST_F(InventoryTest, DecodesIdentityWords)
{
    // The words probe the edges of unit_info. 0xFFFFFFFF has model 0xFF, which is not 1, so it
    // decodes as a Tivra with 255 * 32 = 8160 and 255 * 16 = 4080 channels, above the maxima
    // because nothing is clamped. 0x010001FF shows that the low byte is ignored: model 1, 32
    // channels halved to 16. Serial 0x0ABCDEF0 loses its leading zero, and a zero serial prints as
    // "0".
    const struct {
        std::uint32_t config_word;
        std::uint32_t serial_word;
        NAVROInfo expected;
    } cases[] = {
        {0x08020100, 0x1A2B3C4D, {"NAVRO Brisa", "U0", "1A2B3C4D", 128, 32, 512, 32}},
        {0x03000100, 0x0ABCDEF0, {"NAVRO Brisa", "U1", "ABCDEF0", 48, 0, 512, 32}},
        {0x20080200, 0x00000000, {"NAVRO Tivra", "U2", "0", 1024, 128, 1024, 128}},
        {0x00000000, 0xFFFFFFFF, {"NAVRO Tivra", "U3", "FFFFFFFF", 0, 0, 1024, 128}},
        {0xFFFFFFFF, 0x00000001, {"NAVRO Tivra", "U4", "1", 8160, 4080, 1024, 128}},
        {0x010001FF, 0x00000010, {"NAVRO Brisa", "U5", "10", 16, 0, 512, 32}},
    };
    // All cases become modules of a single scenario, so one run decodes them in sequence and would
    // also reveal values leaking from one unit into the next.
    nlohmann::json modules = nlohmann::json::array();
    Units expected;
    for (const auto& c : cases) {
        modules.push_back(
            {{"serial", c.expected.fpga_serial}, {"wire_outs", {{"0x31", c.config_word}, {"0x32", c.serial_word}}}});
        expected.push_back(c.expected);
    }
    Scenario scenario(nlohmann::json{{"modules", modules}}.dump());
    EXPECT_EQ(inventory(resources.path().string()), expected);
}

TEST_F(InventoryTest, FailingModulesBecomePlaceholdersInEnumerationOrder)
{
    Scenario scenario(R"({"modules": [
        {"serial": "CLOSED", "opens": false},
        {"serial": "GOOD1", "wire_outs": {"0x31": "0x08020100", "0x32": "0xA1"}},
        {"serial": "FOREIGN", "model": 24},
        {"serial": "REJECTS", "configure_result": -3},
        {"serial": "NOHOST", "frontpanel_enabled": false},
        {"serial": "BUSY", "mcu_busy_ms": -1},
        {"serial": "GOOD2", "wire_outs": {"0x31": "0x20080200", "0x32": "0xB2"}}
    ]})");
    // Seven modules give six records: FOREIGN has another model and is left out altogether, not
    // listed as a placeholder.
    const Units expected = {
        placeholder("CLOSED"),  {"NAVRO Brisa", "GOOD1", "A1", 128, 32, 512, 32},
        placeholder("REJECTS"), placeholder("NOHOST"),
        placeholder("BUSY"),    {"NAVRO Tivra", "GOOD2", "B2", 1024, 128, 1024, 128},
    };
    EXPECT_EQ(inventory(resources.path().string()), expected);
    // The recorded calls must not mention FOREIGN, which shows that it was filtered out before any
    // attempt to open it by serial.
    for (const auto& call : simtest::calls()) {
        EXPECT_EQ(call.text.find("FOREIGN"), std::string::npos) << call.text;
    }
}

TEST_F(InventoryTest, MissingFpgaFileMakesEveryUnitAPlaceholder)
{
    Scenario scenario(R"({"modules": [{"serial": "A1"}, {"serial": "B2"}]})");
    // Used in place of the fixture's folder, which already holds a design file.
    simtest::TempDir empty_folder;
    EXPECT_EQ(inventory(empty_folder.path().string()), (Units{placeholder("A1"), placeholder("B2")}));
}

TEST_F(InventoryTest, FpgaFileSitsInTheResourceFolder)
{
    const struct {
        const char* resource_path;
        const char* file;
    } cases[] = {
#ifdef _WIN32
        // Windows joins with its own separator and takes either.
        {"/opt/tessaro/resources", "/opt/tessaro/resources\\dalo7310a75.bit"},
        {"C:\\Tessaro\\resources", "C:\\Tessaro\\resources\\dalo7310a75.bit"},
        {"resources", "resources\\dalo7310a75.bit"},
#else
        {"/opt/tessaro/resources", "/opt/tessaro/resources/dalo7310a75.bit"},
        {"resources", "resources/dalo7310a75.bit"},
#endif
        {"/opt/tessaro/resources/", "/opt/tessaro/resources/dalo7310a75.bit"},
        {"", "dalo7310a75.bit"},
    };
    // A trailing slash is not doubled, and an empty folder yields the bare file name, which is
    // then relative to the working folder.
    for (const auto& c : cases) EXPECT_EQ(navro::detail::fpga_file_path(c.resource_path), c.file) << c.resource_path;

    // The bare file name is found in the working folder.
    Scenario scenario(R"({"modules": [{"serial": "A1"}]})");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(resources.path());
    const Units units = inventory("");
    // Restored before the assertions, because a failing ASSERT returns at once and would leave
    // later tests in the wrong folder.
    std::filesystem::current_path(previous);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].navro_type, "NAVRO Tivra");
    // The enumerating object is gone before the unit is created, so the last recorded call belongs
    // to the unit's object. Index 3 follows from OkDevice's constructor: construct, open, reset,
    // configure.
    const auto unit_calls = simtest::calls_of(simtest::calls().back().object, true);
    EXPECT_EQ(unit_calls.at(3), "okFrontPanel_ConfigureFPGA(dalo7310a75.bit)");
}

TEST_F(InventoryTest, DemonstrationSetGivesTwoUnitsAndOneThatFails)
{
    // No Scenario is made here; with the variable cleared the simulator uses its own demonstration
    // set. The checks below therefore compare types and differences, not exact serials.
    simtest::set_env("TESSARO_FRONTPANEL_SIM", nullptr);
    const Units units = inventory(resources.path().string());
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].navro_type, "NAVRO Brisa");
    EXPECT_EQ(units[1].navro_type, "Unknown");
    EXPECT_EQ(units[2].navro_type, "NAVRO Tivra");
    EXPECT_NE(units[0].fpga_serial, units[2].fpga_serial);
    EXPECT_NE(units[0].navro_serial, units[2].navro_serial);
    EXPECT_NE(units[0].rhd, units[2].rhd);
}

TEST_F(InventoryTest, PublicCallWaitsASecondBeforeEnumerating)
{
    Scenario scenario(R"({"modules": []})");
    const auto start = std::chrono::steady_clock::now();
    // Runs on another thread so that this one can watch the call log during the wait. The loop
    // also stops once the future is ready, so a call that never touched FrontPanel could not hang
    // the test.
    auto running = std::async(std::launch::async, [&] { return navro::get_navro_info(resources.path().string()); });
    // Watch for the first FrontPanel call: none may come before the wait is over.
    while (simtest::calls().empty() && running.wait_for(5ms) != std::future_status::ready) {}
    // The clock started before the call was launched, so thread start-up can only lengthen the
    // measured time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_TRUE(running.get().empty());
    EXPECT_EQ(
        simtest::calls_of(simtest::calls().front().object),
        (std::vector<std::string>{"okFrontPanel_Construct", "okFrontPanel_GetDeviceCount", "okFrontPanel_Destruct"}));
}

// A caller's own wait: nothing touches FrontPanel until it returns, and it runs once.
TEST_F(InventoryTest, CallersWaitRunsBeforeEnumeration)
{
    Scenario scenario(R"({"modules": [{"serial": "1740000JOK", "wire_outs": {"0x31": "0x08020100"}}]})");
    int settles = 0;
    // The check sits inside the wait itself: even constructing a FrontPanel object before settle
    // returns would appear in the log and fail here.
    const navro::InventoryReport report = navro::get_inventory_report(resources.path().string(), [&] {
        EXPECT_TRUE(simtest::calls().empty());
        ++settles;
    });
    EXPECT_EQ(settles, 1);
    ASSERT_EQ(report.records.size(), 1u);
    EXPECT_EQ(report.records[0].navro_type, "NAVRO Brisa");
}

}  // namespace

// Progress names each module to bring up as it begins, before it is opened and after the one
// before it is closed; other boards are neither counted nor named. Both overloads tell the same.
TEST_F(InventoryTest, ProgressTellsEachModuleAsItBegins)
{
    Scenario scenario(R"({"modules": [
        {"serial": "FIRST", "wire_outs": {"0x31": "0x08020100"}},
        {"serial": "FOREIGN", "model": 24},
        {"serial": "CLOSED", "opens": false},
        {"serial": "LAST", "wire_outs": {"0x31": "0x20080200"}}
    ]})");
    // Positions start at 1 and the total is 3, since FOREIGN is not counted. CLOSED is announced
    // although it then fails to open, because bring_up calls the observer before it tries the
    // module.
    const std::vector<navro::Progress> expected{{1, 3, "FIRST"}, {2, 3, "CLOSED"}, {3, 3, "LAST"}};
    std::vector<navro::Progress> seen;
    const navro::ProgressObserver observer = [&](const navro::Progress& progress) {
        // No module may be open while the observer runs. This holds because bring_up's unit goes
        // out of scope at the end of each pass, closing it before the next announcement.
        EXPECT_EQ(okFrontPanelSim_OpenModules(), 0) << progress.fpga_serial;
        seen.push_back(progress);
    };

    const auto no_settling = [] {};
    const navro::InventoryReport report = navro::get_inventory_report(resources.path().string(), no_settling, observer);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(report.records.size(), 3u);

    // Both the collected progress and the simulator start afresh, so the second overload is judged
    // on its own run.
    seen.clear();
    okFrontPanelSim_Reset();
    EXPECT_EQ(navro::get_navro_info(resources.path().string(), observer).size(), 3u);
    EXPECT_EQ(seen, expected);
}
