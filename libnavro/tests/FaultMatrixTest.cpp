// Every way a module can fail to come up, each beside healthy units: the records come out
// exact and in enumeration order, the healthy units are still listed, and the inventory
// leaves no FrontPanel object alive and never holds two modules open. The report of the same
// units gives the same records and says why each placeholder is one.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "SimFixtures.h"
#include "navro/detail/inventory.h"
#include "navro/inventory.h"
#include "navro/report.h"
#include "okFrontPanelSim.h"

namespace {

using navro::Failure;
using navro::NAVROInfo;
using navro::Step;
using Units = std::vector<NAVROInfo>;
using Failures = std::vector<Failure>;
using Others = std::vector<navro::OtherModule>;
using namespace std::chrono_literals;

// How the design file looks in the resource folder. A missing file and an empty one both stop the
// load, but with different codes: ok_FileError and ok_InvalidBitstream.
enum class FpgaFile { present, missing, empty };

// One row of the matrix. The middle records and failures are compared as whole vectors, so they
// must be written in enumeration order. When device_count is set the test expects empty results
// and does not use middle, failures or others.
struct Fault {
    const char* name;
    std::string failing;  // JSON of the module(s) between the two healthy units
    Units middle;         // their records
    Failures failures{};  // why the middle ones did not come up
    Others others{};      // the middle ones of other boards
    FpgaFile file = FpgaFile::present;
    // Pasted into the JSON as raw text, so "-1" becomes the number -1. Null leaves the key out.
    const char* device_count = nullptr;  // overrides the enumerated count
};

NAVROInfo placeholder(const std::string& serial)
{
    return {"Unknown", serial, "", 0, 0, 0, 0};
}

// Config word 0x08020100: bits 8-15 hold 1, which means Brisa. The top byte gives 8 * 32 = 256
// recording channels, halved to 128, and the next byte 2 * 16 = 32 stimulation channels.
const std::string healthy_first =
    R"({"serial": "1740000JOK", "wire_outs": {"0x31": "0x08020100", "0x32": "0x1A2B3C4D"}})";
// Config word 0x20080200: model 2 is not 1, so the unit is a Tivra with 32 * 32 = 1024 recording
// and 8 * 16 = 128 stimulation channels.
const std::string healthy_last = R"({"serial": "1915000TIV", "wire_outs": {"0x31": "0x20080200", "0x32": "0x4D2F1"}})";
const NAVROInfo first = {"NAVRO Brisa", "1740000JOK", "1A2B3C4D", 128, 32, 512, 32};
const NAVROInfo last = {"NAVRO Tivra", "1915000TIV", "4D2F1", 1024, 128, 1024, 128};

// GoogleTest finds this through the argument's namespace and prints the row's name in failure
// output, in place of the struct's raw bytes.
void PrintTo(const Fault& f, std::ostream* out)
{
    *out << f.name;
}

// Called after each of the two runs. The peak is bounded rather than fixed at 1, because rows with
// a zero or negative count open no module at all.
void expect_nothing_left_open()
{
    EXPECT_EQ(okFrontPanelSim_LiveObjects(), 0);
    EXPECT_EQ(okFrontPanelSim_OpenModules(), 0);
    EXPECT_EQ(okFrontPanelSim_DoubleOpenSeen(), 0);
    EXPECT_LE(okFrontPanelSim_PeakOpenModules(), 1);
}

class FaultMatrix : public testing::TestWithParam<Fault> {
protected:
    // Starts every row from a reset simulator, so the counters checked later do not carry over
    // from the row before.
    void SetUp() override { okFrontPanelSim_Reset(); }
};

TEST_P(FaultMatrix, FailingModuleBecomesAPlaceholderAndTheReportSaysWhy)
{
    const Fault& fault = GetParam();
    // The outer object is left unclosed so that device_count can still be added; the closing brace
    // is appended when the Scenario is built.
    std::string json = R"({"modules": [)" + healthy_first + "," + fault.failing + "," + healthy_last + "]";
    if (fault.device_count) json += std::string(R"(, "device_count": )") + fault.device_count;
    simtest::Scenario scenario(json + "}");

    simtest::TempDir resources;
    if (fault.file != FpgaFile::missing) {
        resources.write(navro::fpga_file_name, fault.file == FpgaFile::empty ? "" : "stand-in design");
    }

    Units expected;
    // With an overridden count of 0 or -1 nothing is enumerated, so the expected list stays empty
    // even though the scenario describes three modules.
    if (!fault.device_count) {
        // All units load the same file, so without a usable one the healthy units on either side
        // become placeholders as well.
        const bool loads = fault.file == FpgaFile::present;
        expected.push_back(loads ? first : placeholder(first.fpga_serial));
        expected.insert(expected.end(), fault.middle.begin(), fault.middle.end());
        expected.push_back(loads ? last : placeholder(last.fpga_serial));
    }
    EXPECT_EQ(navro::detail::get_navro_info(resources.path().string(), 0ns), expected);
    expect_nothing_left_open();

    Failures failures;
    if (!fault.device_count) {
        // Without a usable file the healthy units fail at the load too, with the vendor's code.
        const auto load_failure = [&](const std::string& serial) {
            // The code appears twice in the expected failure, as a number and inside the message,
            // just as configure_device builds it.
            const int code = fault.file == FpgaFile::missing ? ok_FileError : ok_InvalidBitstream;
            return Failure{serial, Step::fpga_load, "FPGA configuration failed with error : " + std::to_string(code),
                           code};
        };
        // The first unit's failure goes in before the middle ones and the last unit's after them,
        // matching the order in which bring_up meets the modules.
        if (fault.file != FpgaFile::present) failures.push_back(load_failure(first.fpga_serial));
        failures.insert(failures.end(), fault.failures.begin(), fault.failures.end());
        if (fault.file != FpgaFile::present) failures.push_back(load_failure(last.fpga_serial));
    }
    // The second entry point gets its own reset, so its checks for open modules do not depend on
    // what the first run did.
    okFrontPanelSim_Reset();
    // The empty function stands for a caller with nothing to wait for, so enumeration starts at
    // once.
    const navro::InventoryReport report = navro::get_inventory_report(resources.path().string(), [] {});
    EXPECT_EQ(report.records, expected);
    EXPECT_EQ(report.failures, failures);
    EXPECT_EQ(report.others, fault.device_count ? Others{} : fault.others);
    expect_nothing_left_open();
}

// The last argument turns each row's name into part of the test name, so names must be unique and
// hold only letters, digits and underscores. Rows whose MCU never goes idle wait out the whole
// limit in both runs. The unplugged unit does so too: its refreshes start to fail, but the loop
// keeps polling and only attaches the last result to the error. Channel counts follow unit_info:
// in mcu_busy_2900ms, 0x03000100 gives 3 * 32 = 96, halved to 48 for a Brisa.
INSTANTIATE_TEST_SUITE_P(
    Inventory, FaultMatrix,
    testing::Values(
        Fault{"cannot_open",
              R"({"serial": "CLOSED", "opens": false})",
              {placeholder("CLOSED")},
              {{"CLOSED", Step::open, "Device could not be opened.  Is one connected?", ok_Failed}}},
        Fault{"no_permission",
              R"({"serial": "DENIED", "accessible": false})",
              {placeholder("DENIED")},
              {{"DENIED", Step::open, "Device could not be opened.  Is one connected?", ok_Failed}}},
        Fault{"fpga_load_done_not_high",
              R"({"serial": "REJECTS", "configure_result": -3})",
              {placeholder("REJECTS")},
              {{"REJECTS", Step::fpga_load, "FPGA configuration failed with error : -3", ok_DoneNotHigh}}},
        Fault{"fpga_file_missing",
              R"({"serial": "MIDDLE"})",
              {placeholder("MIDDLE")},
              {{"MIDDLE", Step::fpga_load, "FPGA configuration failed with error : -7", ok_FileError}},
              {},
              FpgaFile::missing},
        Fault{"fpga_file_empty",
              R"({"serial": "MIDDLE"})",
              {placeholder("MIDDLE")},
              {{"MIDDLE", Step::fpga_load, "FPGA configuration failed with error : -6", ok_InvalidBitstream}},
              {},
              FpgaFile::empty},
        Fault{"host_interface_missing",
              R"({"serial": "NOHOST", "frontpanel_enabled": false})",
              {placeholder("NOHOST")},
              {{"NOHOST", Step::host_interface, "FrontPanel is not supported in this FPGA configuration."}}},
        // A busy MCU carries no code; a unit unplugged during the wait carries its last refresh's.
        Fault{"mcu_busy_for_ever",
              R"({"serial": "BUSY", "mcu_busy_ms": -1})",
              {placeholder("BUSY")},
              {{"BUSY", Step::mcu_wait, "MCU is not idle"}}},
        Fault{"unplugged_during_mcu_wait",
              R"({"serial": "UNPLUGGED", "mcu_busy_ms": -1, "unplug_ms": 200})",
              {placeholder("UNPLUGGED")},
              {{"UNPLUGGED", Step::mcu_wait, "MCU is not idle", ok_DeviceNotOpen}}},
        // Just inside and just past the 3 s limit.
        Fault{"mcu_busy_2900ms",
              R"({"serial": "SLOW", "mcu_busy_ms": 2900, "wire_outs": {"0x31": "0x03000100", "0x32": "0xABC"}})",
              {{"NAVRO Brisa", "SLOW", "ABC", 48, 0, 512, 32}}},
        Fault{"mcu_busy_3200ms",
              R"({"serial": "TOOSLOW", "mcu_busy_ms": 3200})",
              {placeholder("TOOSLOW")},
              {{"TOOSLOW", Step::mcu_wait, "MCU is not idle"}}},
        Fault{"other_model_codes",
              R"({"serial": "XEM6310", "model": 24}, {"serial": "MODEL0", "model": 0},
                 {"serial": "MODEL44", "model": 44}, {"serial": "MODELNEG", "model": -43})",
              {},
              {},
              {{"XEM6310", 24}, {"MODEL0", 0}, {"MODEL44", 44}, {"MODELNEG", -43}}},
        Fault{"negative_count", R"({"serial": "MIDDLE"})", {}, {}, {}, FpgaFile::present, "-1"},
        Fault{"zero_count", R"({"serial": "MIDDLE"})", {}, {}, {}, FpgaFile::present, "0"},
        // FrontPanel serials have at most 10 characters; longer ones come back cut.
        Fault{"serials_of_10_and_more_characters",
              R"({"serial": "ABCDEFGHIJ", "wire_outs": {"0x32": "0x10"}},
                 {"serial": "0123456789XYZ", "opens": false},
                 {"serial": "KLMNOPQRSTUVWXYZ", "wire_outs": {"0x31": "0x01000100", "0x32": "0xFFFFFFFF"}})",
              {{"NAVRO Tivra", "ABCDEFGHIJ", "10", 0, 0, 1024, 128},
               placeholder("0123456789"),
               {"NAVRO Brisa", "KLMNOPQRST", "FFFFFFFF", 16, 0, 512, 32}},
              {{"0123456789", Step::open, "Device could not be opened.  Is one connected?", ok_Failed}}}),
    [](const testing::TestParamInfo<Fault>& p) { return std::string(p.param.name); });

}  // namespace
