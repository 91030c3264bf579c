/*
 * Runs OkDevice, alone and once under NAVRO, against a simulated FrontPanel library, and checks
 * the calls it makes, their order and the errors it throws. Each test describes the attached
 * modules as JSON in a Scenario, drives the device, then compares the simulator's call log with
 * the expected one. The log is shared by all objects, so first_object() picks the handle whose
 * calls calls_of() returns. Where the closing calls matter, the device goes out of scope before
 * the log is read.
 */
#include "navro/OkDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "SimFixtures.h"
#include "navro/NAVRO.h"
#include "navro/StepError.h"
#include "okFrontPanelSim.h"

namespace {

using simtest::calls;
using simtest::calls_of;
using simtest::Scenario;
using Names = std::vector<std::string>;

// Adds a small design file to the clean simulator, and a check after each test that no module was
// seen opened twice.
class OkDeviceTest : public simtest::CleanSimulator {
protected:
    void TearDown() override
    {
        // This override hides the base tear-down, so it has to be called by hand.
        CleanSimulator::TearDown();
        EXPECT_EQ(okFrontPanelSim_DoubleOpenSeen(), 0);
    }

    // The FrontPanel object made first since the last reset.
    static int first_object()
    {
        // An empty log gives 0. After a reset in mid-life the first entry is not a construction
        // but whatever the live object called next, which still names the right object.
        const auto log = calls();
        return log.empty() ? 0 : log.front().object;
    }

    // Declared before `bit`, whose initialiser writes into it: members are initialised in
    // declaration order.
    simtest::TempDir dir;
    const std::string bit = dir.write("design.bit", "bits").string();
};

TEST_F(OkDeviceTest, ListsModel43SerialsInOrderWithoutOpeningAny)
{
    // Other models are left out and the order is kept. A negative device count gives an empty list
    // even with a module described, a 16-character serial comes back as its first 10, and equal
    // serials are both listed.
    const struct {
        const char* scenario;
        Names serials;
    } cases[] = {
        {R"({"modules": [{"serial": "A1"}, {"serial": "X9", "model": 7}, {"serial": "C3"}]})", {"A1", "C3"}},
        {R"({"modules": [{"serial": "X9", "model": 7}]})", {}},
        {R"({"modules": []})", {}},
        {R"({"device_count": -1, "modules": [{"serial": "A1"}]})", {}},
        {R"({"modules": [{"serial": "ABCDEFGHIJKLMNOP"}, {"serial": "A1"}, {"serial": "A1"}]})",
         {"ABCDEFGHIJ", "A1", "A1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        Scenario scenario(c.scenario);
        // Empties the log, so that first_object() finds this case's handle and not the one of the
        // case before.
        okFrontPanelSim_Reset();
        EXPECT_EQ(OkDevice::list_devices(), c.serials);
        // The peak, unlike the current count, would also show a module that was opened and closed
        // again during the listing.
        EXPECT_EQ(okFrontPanelSim_PeakOpenModules(), 0);
        EXPECT_EQ(okFrontPanelSim_LiveObjects(), 0);
        const Names names = calls_of(first_object());
        EXPECT_EQ(names.front(), "okFrontPanel_Construct");
        EXPECT_EQ(names.back(), "okFrontPanel_Destruct");
    }
}

TEST_F(OkDeviceTest, OneUnitSeesTheWholeCallSequence)
{
    // Busy for 60 ms, longer than the 50 ms between two polls, so the wait cannot end at its first
    // poll.
    Scenario scenario(R"({"modules": [{"serial": "A1", "mcu_busy_ms": 60}]})");
    {
        navro::NAVRO unit(std::make_unique<OkDevice>(bit, "A1"));
    }
    const Names log = calls_of(first_object(), true);
    // Five opening calls, one poll of two calls and five closing calls make 12. A shorter log has
    // to stop here, before the iterator arithmetic below runs outside it.
    ASSERT_GE(log.size(), 12u);
    const Names head(log.begin(), log.begin() + 5);
    EXPECT_EQ(head, (Names{"okFrontPanel_Construct()", "okFrontPanel_OpenBySerial(A1)", "okFrontPanel_ResetFPGA()",
                           "okFrontPanel_ConfigureFPGA(" + bit + ")", "okFrontPanel_IsFrontPanelEnabled()"}));
    // At least one busy poll, then the idle poll and the identity reads.
    const Names polls(log.begin() + 5, log.end() - 5);
    // Each poll is a refresh followed by a read, so an odd count would put polls[i + 1] past the
    // end.
    ASSERT_EQ(polls.size() % 2, 0u);
    for (std::size_t i = 0; i < polls.size(); i += 2) {
        EXPECT_EQ(polls[i], "okFrontPanel_UpdateWireOuts()");
        EXPECT_EQ(polls[i + 1], "okFrontPanel_GetWireOutValue(0x22)");
    }
    EXPECT_GE(polls.size(), 4u);
    // The refresh here belongs to the identity reads, not to the polling. The reset comes from
    // closing the device and has to precede the destruction of the FrontPanel object.
    const Names tail(log.end() - 5, log.end());
    EXPECT_EQ(tail,
              (Names{"okFrontPanel_UpdateWireOuts()", "okFrontPanel_GetWireOutValue(0x32)",
                     "okFrontPanel_GetWireOutValue(0x31)", "okFrontPanel_ResetFPGA()", "okFrontPanel_Destruct()"}));
}

TEST_F(OkDeviceTest, ConstructionFailuresCloseTheModuleWithoutAReset)
{
    // One module for each way the hardware can refuse, and A1, which works, for the cases where
    // the design file is at fault.
    Scenario scenario(R"({"modules": [{"serial": "OFF", "opens": false}, {"serial": "REJECTS", "configure_result": -3},
                                      {"serial": "NOHOST", "frontpanel_enabled": false}, {"serial": "A1"}]})");
    const std::string missing = (dir.path() / "missing.bit").string();
    const std::string empty = dir.write("empty.bit", "").string();
    const std::string not_opened = "Device could not be opened.  Is one connected?";
    const std::string failed = "FPGA configuration failed with error : ";
    // Each failure keeps FrontPanel's result where the failing call gave one.
    const struct {
        // A reference, so it may only be bound to strings that outlive the table, as `bit`,
        // `missing` and `empty` do.
        const std::string& file;
        const char* serial;
        std::string message;
        navro::Step step;
        std::optional<int> code;
    } cases[] = {
        {bit, "OFF", not_opened, navro::Step::open, ok_Failed},
        {bit, "GONE", not_opened, navro::Step::open, ok_Failed},
        {bit, "REJECTS", failed + "-3", navro::Step::fpga_load, ok_DoneNotHigh},
        {missing, "A1", failed + "-7", navro::Step::fpga_load, ok_FileError},  // the vendor's code for it
        {empty, "A1", failed + "-6", navro::Step::fpga_load, ok_InvalidBitstream},
        {bit, "NOHOST", "FrontPanel is not supported in this FPGA configuration.", navro::Step::host_interface,
         std::nullopt},
    };
    for (const auto& c : cases) {
        // The parentheses make a std::string first; two C strings cannot be added.
        SCOPED_TRACE(c.serial + (" " + c.file));
        okFrontPanelSim_Reset();
        try {
            OkDevice device(c.file, c.serial);
            // Unlike FAIL(), this does not return from the test, so the remaining cases still run.
            ADD_FAILURE() << "constructed";
        } catch (const navro::StepError& e) {
            EXPECT_EQ(e.what(), c.message);
            EXPECT_EQ(e.step(), c.step);
            EXPECT_EQ(e.frontpanel_code(), c.code);
        }
        EXPECT_EQ(okFrontPanelSim_LiveObjects(), 0);
        EXPECT_EQ(okFrontPanelSim_OpenModules(), 0);
        const Names names = calls_of(first_object());
        // The shortest failure is construct, open, destruct. Three entries also keep the index
        // size() - 2 below in range.
        ASSERT_GE(names.size(), 3u);
        EXPECT_EQ(names.back(), "okFrontPanel_Destruct");
        // Only a reset right before the destruction is ruled out; one made ahead of configuration
        // may be in the log.
        EXPECT_NE(names[names.size() - 2], "okFrontPanel_ResetFPGA");
    }
}

TEST_F(OkDeviceTest, EmptySerialOpensTheFirstModel43Module)
{
    // The first module listed is of another model, so taking the first of any kind would open X9.
    Scenario scenario(R"({"modules": [{"serial": "X9", "model": 7}, {"serial": "A1"}, {"serial": "B2"}]})");
    {
        OkDevice device(bit, "");
    }
    const Names log = calls_of(first_object(), true);
    EXPECT_EQ(std::count(log.begin(), log.end(), "okFrontPanel_OpenBySerial(A1)"), 1);
    // Counts opens of any serial by prefix. Together with the check above it shows that A1 was
    // opened once and nothing else was tried.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& c) { return c.rfind("okFrontPanel_OpenBySerial", 0) == 0; }),
              1);
}

TEST_F(OkDeviceTest, EmptySerialWithoutModel43ModuleFindsNoDevice)
{
    // Three ways to have no candidate: only another model, no module, and a negative count despite
    // a described module.
    for (const char* s : {R"({"modules": [{"serial": "X9", "model": 7}]})", R"({"modules": []})",
                          R"({"device_count": -2, "modules": [{"serial": "A1"}]})"}) {
        SCOPED_TRACE(s);
        Scenario scenario(s);
        okFrontPanelSim_Reset();
        try {
            OkDevice device(bit, "");
            ADD_FAILURE() << "constructed";
        } catch (const navro::StepError& e) {
            EXPECT_STREQ(e.what(), "No device found.");
            EXPECT_EQ(e.frontpanel_code(), std::nullopt);  // no FrontPanel call failed
        }
        const Names names = calls_of(first_object());
        EXPECT_EQ(std::count(names.begin(), names.end(), "okFrontPanel_OpenBySerial"), 0);
        EXPECT_EQ(names.back(), "okFrontPanel_Destruct");
    }
}

TEST_F(OkDeviceTest, SerialOfAnotherModelIsOpenedAndResetBeforeClosing)
{
    // A serial given by name is opened whatever its model; the model only filters the choice when
    // the serial is empty.
    Scenario scenario(R"({"modules": [{"serial": "X9", "model": 7}]})");
    {
        OkDevice device(bit, "X9");
        EXPECT_EQ(okFrontPanelSim_OpenModules(), 1);
    }
    const Names names = calls_of(first_object());
    EXPECT_EQ(names, (Names{"okFrontPanel_Construct", "okFrontPanel_OpenBySerial", "okFrontPanel_ResetFPGA",
                            "okFrontPanel_ConfigureFPGA", "okFrontPanel_IsFrontPanelEnabled", "okFrontPanel_ResetFPGA",
                            "okFrontPanel_Destruct"}));
}

TEST_F(OkDeviceTest, RegisterOperationsMapOntoFrontPanel)
{
    Scenario scenario(R"({"modules": [{"serial": "A1", "mcu_busy_ms": 150}]})");
    {
        OkDevice device(bit, "A1");
        // Drops the calls made by construction, so the log starts at the first set_register(). The
        // device stays open and usable.
        okFrontPanelSim_Reset();
        EXPECT_EQ(device.set_register(0x01, 0x12345678u), 0);
        // Leaving the mask out means all bits, so this call logs the same text as the one before.
        EXPECT_EQ(device.set_register(0x01, 0x12345678u, 0xFFFFFFFFu), 0);
        EXPECT_EQ(device.set_register(0x02, 0x000000FFu, 0x000000FFu), 0);
        // Changes only the second byte: 0xFF from the call before and 0xAB00 from this one reach
        // the unit together as 0x0000ABFF.
        EXPECT_EQ(device.set_register(0x02, 0x0000AB00u, 0x0000FF00u), 0);
        EXPECT_EQ(device.send_registers(), 0);
        EXPECT_EQ(device.trigger(0x40, 3), 0);
        EXPECT_EQ(device.set_register(0x20, 1u), ok_InvalidEndpoint);  // results pass back unchanged

        // The snapshot holds until the next refresh, whatever the unit does meanwhile.
        EXPECT_EQ(device.read_registers(), 0);
        EXPECT_NE(device.get_register(0x22), 0u);
        // 250 ms outlasts the 150 ms of busy time, so a read that went to the unit instead of the
        // snapshot would now give 0.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        EXPECT_NE(device.get_register(0x22), 0u);
        EXPECT_EQ(device.read_registers(), 0);
        EXPECT_EQ(device.get_register(0x22), 0u);
    }
    const Names log = calls_of(first_object(), true);
    // The log goes on with the refreshes, reads and closing calls; only the first seven entries
    // are compared.
    ASSERT_GE(log.size(), 7u);
    EXPECT_EQ(Names(log.begin(), log.begin() + 7), (Names{"okFrontPanel_SetWireInValue(0x01,0x12345678,0xFFFFFFFF)",
                                                          "okFrontPanel_SetWireInValue(0x01,0x12345678,0xFFFFFFFF)",
                                                          "okFrontPanel_SetWireInValue(0x02,0x000000FF,0x000000FF)",
                                                          "okFrontPanel_SetWireInValue(0x02,0x0000AB00,0x0000FF00)",
                                                          "okFrontPanel_UpdateWireIns(0x01=0x12345678,0x02=0x0000ABFF)",
                                                          "okFrontPanel_ActivateTriggerIn(0x40,3)",
                                                          "okFrontPanel_SetWireInValue(0x20,0x00000001,0xFFFFFFFF)"}));
}

TEST_F(OkDeviceTest, PipeCallsFollowTheBlockSize)
{
    Scenario scenario(R"({"modules": [{"serial": "A1"}]})");
    // Block sizes 0 and 1 use the plain pipe calls. From 2 up the block calls are used, with the
    // block size ahead of the length.
    const struct {
        std::uint64_t block_size;
        const char* write_call;
        const char* read_call;
    } cases[] = {
        {0, "okFrontPanel_WriteToPipeIn(0x80,16)", "okFrontPanel_ReadFromPipeOut(0xA0,16)"},
        {1, "okFrontPanel_WriteToPipeIn(0x80,16)", "okFrontPanel_ReadFromPipeOut(0xA0,16)"},
        {2, "okFrontPanel_WriteToBlockPipeIn(0x80,2,16)", "okFrontPanel_ReadFromBlockPipeOut(0xA0,2,16)"},
        {8, "okFrontPanel_WriteToBlockPipeIn(0x80,8,16)", "okFrontPanel_ReadFromBlockPipeOut(0xA0,8,16)"},
    };
    OkDevice device(bit, "A1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block_size);
        okFrontPanelSim_Reset();
        std::vector<unsigned char> out(16, 0x5A), in(16, 0);
        // Success is the number of bytes moved, not 0 as for the register calls.
        EXPECT_EQ(device.write(0x80, out.size(), out.data(), c.block_size), 16);
        EXPECT_EQ(device.read(0xA0, in.size(), in.data(), c.block_size), 16);
        EXPECT_EQ(in[15], 15);  // the simulator streams a counting pattern
        const auto log = calls();
        // Exactly one call per transfer: nothing is split up, and no other call comes along.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].text, c.write_call);
        EXPECT_EQ(log[1].text, c.read_call);
    }
}

}  // namespace
