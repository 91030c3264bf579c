/*
 * Drives the simulated FrontPanel library through its flat C calls and checks what a program would
 * see of it. A test writes a JSON scenario, which the simulator finds through an environment
 * variable, then constructs a handle, opens a module by serial, loads a design file and reads
 * wires or tries transfers. Further simulator calls report live objects, open modules, double
 * opens and the call log. These counters and the environment variable are shared by the whole
 * process, so handles must be destructed and the variable cleared before a test ends.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "SimFixtures.h"
#include "okFrontPanelSim.h"

namespace {

using simtest::Scenario;
using simtest::TempDir;

// The base class resets the counters before the test body and afterwards expects no live object or
// open module. Handles therefore belong in locals of the body: a handle kept as a fixture member
// would still be alive at that check.
class SimulatorTest : public simtest::CleanSimulator {
protected:
    // Owns one FrontPanel handle for a test.
    struct Panel {
        // Constructing and destructing with the scope also closes an open module when an ASSERT
        // leaves the test early.
        okFrontPanel_HANDLE h = okFrontPanel_Construct();
        ~Panel() { okFrontPanel_Destruct(h); }
        std::string serial(int index) const
        {
            // The x filling shows whether the call wrote anything: an empty result then proves
            // that a zero was put in the first byte, not that the stack happened to hold one.
            char buffer[OK_MAX_SERIALNUMBER_LENGTH + 4];
            std::fill(std::begin(buffer), std::end(buffer), 'x');
            okFrontPanel_GetDeviceListSerial(h, index, buffer);
            return buffer;
        }
    };

    // Must stay above bit, whose initialiser writes into this folder: members are initialised in
    // the order they are declared.
    TempDir dir;
    // Four bytes of text are enough for a load to succeed.
    const std::string bit = dir.write("design.bit", "bits").string();
};

TEST_F(SimulatorTest, ScenarioValuesAndDefaultsReachTheInterface)
{
    // Wire addresses may come with or without 0x, and values as JSON numbers or as hexadecimal
    // strings. The first module leaves out its wires and the second its serial and model, so
    // defaults are covered too.
    Scenario scenario(R"({"modules": [
        {"serial": "ABCDEFGHIJKLMN", "model": 7},
        {"wire_outs": {"0x31": 134349056, "0x32": "0x1A2B3C4D", "3F": "ffffffff"}}
    ]})");
    Panel p;
    ASSERT_EQ(okFrontPanel_GetDeviceCount(p.h), 2);
    EXPECT_EQ(okFrontPanel_GetDeviceListModel(p.h, 0), 7);
    EXPECT_EQ(p.serial(0), "ABCDEFGHIJ");  // cut to what the 11-byte buffer holds
    // The model was left out, so the default shows.
    EXPECT_EQ(okFrontPanel_GetDeviceListModel(p.h, 1), ok_brdXEM7310A75);
    const std::string healthy = p.serial(1);
    EXPECT_FALSE(healthy.empty());

    // The scenario's serial has fourteen letters, yet the ten that the list call returned are
    // enough to open the module.
    EXPECT_EQ(okFrontPanel_OpenBySerial(p.h, "ABCDEFGHIJ"), ok_NoError);
    ASSERT_EQ(okFrontPanel_OpenBySerial(p.h, healthy.c_str()), ok_NoError);
    EXPECT_EQ(okFrontPanelSim_OpenModules(), 1);  // reopening closed the first
    ASSERT_EQ(okFrontPanel_ConfigureFPGA(p.h, bit.c_str()), ok_NoError);
    EXPECT_EQ(okFrontPanel_IsFrontPanelEnabled(p.h), 1);
    // Takes the snapshot that the GetWireOutValue calls below read from.
    ASSERT_EQ(okFrontPanel_UpdateWireOuts(p.h), ok_NoError);
    // The scenario gives no value for 0x22, so it reads as zero.
    EXPECT_EQ(okFrontPanel_GetWireOutValue(p.h, 0x22), 0u);
    // The decimal 134349056 is 134217728 + 131072 + 256, which is 0x08020100.
    EXPECT_EQ(okFrontPanel_GetWireOutValue(p.h, 0x31), 0x08020100u);
    EXPECT_EQ(okFrontPanel_GetWireOutValue(p.h, 0x32), 0x1A2B3C4Du);
    EXPECT_EQ(okFrontPanel_GetWireOutValue(p.h, 0x3F), 0xFFFFFFFFu);
}

TEST_F(SimulatorTest, DeviceCountOverridesTheEnumeration)
{
    // The count is passed on as given, even when negative or at odds with the length of the module
    // list.
    Scenario scenario(R"({"device_count": -1, "modules": [{"serial": "A1"}]})");
    {
        Panel p;
        EXPECT_EQ(okFrontPanel_GetDeviceCount(p.h), -1);
    }
    scenario.rewrite(R"({"device_count": 3, "modules": [{"serial": "A1"}]})");
    Panel p;
    EXPECT_EQ(okFrontPanel_GetDeviceCount(p.h), 3);
    EXPECT_EQ(p.serial(0), "A1");
    // Three devices are claimed but one is described, so index 2 is within the count and past the
    // list. It gives model 0 and an empty serial.
    EXPECT_EQ(okFrontPanel_GetDeviceListModel(p.h, 2), 0);  // nothing behind the index
    EXPECT_EQ(p.serial(2), "");
}

TEST_F(SimulatorTest, ScenarioIsReadAtEveryEnumeration)
{
    Scenario scenario(R"({"modules": [{"serial": "A1"}]})");
    Panel p;
    EXPECT_EQ(okFrontPanel_GetDeviceCount(p.h), 1);
    scenario.rewrite(R"({"modules": [{"serial": "A1"}, {"serial": "B2"}]})");
    EXPECT_EQ(okFrontPanel_GetDeviceCount(p.h), 2);
    scenario.rewrite(R"({"modules": []})");
    // No new count call was made: opening reads the scenario again by itself, so the B2 listed a
    // moment ago is not found.
    EXPECT_EQ(okFrontPanel_OpenBySerial(p.h, "B2"), ok_Failed);  // detached since the enumeration
}

TEST_F(SimulatorTest, UnreadableScenarioIsReportedAndAttachesNothing)
{
    // Pairs a faulty scenario with a piece of text its message must contain. Most name the path to
    // the bad entry, such as modules[0].model. The wire value 0x100000000 is 2 to the power 32,
    // one more than 32 bits can hold.
    const struct {
        const char* json;
        const char* fault;
    } cases[] = {
        {R"({"modules": [)", "parse error"},
        {R"([1, 2])", "top level"},
        {R"({"modules": {"serial": "A"}})", "modules: expected an array"},
        {R"({"modules": [{"model": "43"}]})", "modules[0].model: expected an integer"},
        {R"({"modules": [{"opens": 1}]})", "modules[0].opens"},
        {R"({"modules": [{"accessible": "no"}]})", "modules[0].accessible"},
        {R"({"modules": [{"wire_outs": {"0x31": "0xZZ"}}]})", "modules[0].wire_outs.0x31"},
        {R"({"modules": [{"wire_outs": {"0x31": "0x100000000"}}]})", "modules[0].wire_outs.0x31"},
        {R"({"modules": [{"wire_outs": {"0x31": -1}}]})", "modules[0].wire_outs.0x31"},
        {R"({"modules": [{"wire_outs": {"0x10": 1}}]})", "not a wire-out address"},
        // The library returns its own codes only: from ok_NoError down to ok_InvalidParameter.
        {R"({"modules": [{"configure_result": -21}]})", "modules[0].configure_result: not a FrontPanel error code"},
        {R"({"modules": [{"configure_result": 1}]})", "modules[0].configure_result"},
        {R"({"modules": [{"unplug_ms": -2}]})", "modules[0].unplug_ms: below -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A new Scenario brings a new temporary folder, so the path looked for in the message
        // belongs to this case alone.
        Scenario scenario(c.json);
        Panel p;
        // Capturing must begin before the count call, which is where the scenario is read and the
        // fault printed.
        testing::internal::CaptureStderr();
        // One bad entry discards the whole scenario: the count is zero, not the number of good
        // modules.
        EXPECT_EQ(okFrontPanel_GetDeviceCount(p.h), 0);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(scenario.file().string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        // One newline means one line, so the fault is neither repeated nor spread out.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }

    // Set by hand because a Scenario object would create the file that has to be absent here.
    simtest::set_env("TESSARO_FRONTPANEL_SIM", (dir.path() / "absent.json").string().c_str());
    Panel p;
    testing::internal::CaptureStderr();
    EXPECT_EQ(okFrontPanel_GetDeviceCount(p.h), 0);
    const std::string message = testing::internal::GetCapturedStderr();
    // Without a Scenario object nothing else clears the variable, and it would carry over into
    // later tests in this process.
    simtest::set_env("TESSARO_FRONTPANEL_SIM", nullptr);
    EXPECT_NE(message.find("absent.json"), std::string::npos) << message;
}

// A program reads the scenario at every enumeration and every open: one fault is one line, told
// again only once the file has been mended and broken anew.
TEST_F(SimulatorTest, AFaultIsToldOnceUntilTheFileReadsAgain)
{
    Scenario scenario(R"({"modules": [)");
    // Two handles read the file within one capture, so a result of 1 means that the second read
    // stayed silent although it came from another object.
    const auto lines_of_two_reads = [] {
        testing::internal::CaptureStderr();
        for (int read = 0; read < 2; ++read) {
            Panel p;
            EXPECT_EQ(okFrontPanel_GetDeviceCount(p.h), 0);
        }
        const std::string message = testing::internal::GetCapturedStderr();
        return std::count(message.begin(), message.end(), '\n');
    };
    EXPECT_EQ(lines_of_two_reads(), 1);
    scenario.rewrite(R"({"modules": []})");
    // A readable file prints nothing, and reading it also ends the silence about the old fault.
    EXPECT_EQ(lines_of_two_reads(), 0);
    scenario.rewrite(R"({"modules": [)");
    // The text is the same broken JSON as at the start, yet it is told again because a good read
    // came between.
    EXPECT_EQ(lines_of_two_reads(), 1);
}

// FIFOs, file modes and users to drop root for are POSIX's: Windows has no such cases.
#ifndef _WIN32
// A scenario path that names a FIFO (or anything but a regular file) is refused on sight:
// opening a FIFO for reading would block until some writer comes.
TEST_F(SimulatorTest, ScenarioThatIsNotARegularFileAttachesNothing)
{
    const std::filesystem::path fifo = dir.path() / "scenario.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    simtest::set_env("TESSARO_FRONTPANEL_SIM", fifo.c_str());
    testing::internal::CaptureStderr();
    // Runs on a second thread so that the test can notice a blocked open instead of hanging with
    // it.
    auto count = std::async(std::launch::async, [] {
        Panel p;
        return okFrontPanel_GetDeviceCount(p.h);
    });
    // Thirty seconds is only the limit for a failing run; otherwise the wait ends as soon as the
    // count returns.
    if (count.wait_for(std::chrono::seconds(30)) == std::future_status::timeout) {
        // Free the reader stuck in open() so that the test ends.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        // A non-blocking open for writing fails when no reader holds the FIFO, so there may be
        // nothing to close.
        if (writer >= 0) ::close(writer);
        // The future of std::async waits for its thread when destroyed, so a reader left stuck
        // would hang the test here or there.
        count.wait();
        ADD_FAILURE() << "enumeration blocked on a FIFO scenario";
    }
    EXPECT_EQ(count.get(), 0);
    const std::string message = testing::internal::GetCapturedStderr();
    simtest::set_env("TESSARO_FRONTPANEL_SIM", nullptr);
    EXPECT_NE(message.find("scenario.fifo"), std::string::npos) << message;
    EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

// A design file the program has no right to read fails the load like a missing one.
// Root reads anything, so the load runs in a child that has given up root.
TEST_F(SimulatorTest, ConfigureFailsOnAFileThatCannotBeRead)
{
    Scenario scenario(R"({"modules": [{"serial": "GOOD"}]})");
    const std::string locked = dir.write("locked.bit", "bits").string();
    // Others may pass through the folder but not list it. The child can thus reach the file, and
    // it is the file's own mode that refuses the read.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
    // With no permission bits even the owner is refused, which covers a run that does not start as
    // root.
    std::filesystem::permissions(locked, std::filesystem::perms::none);

    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // The child is a separate process, so its results come back through a pipe.
    int result_pipe[2];
    ASSERT_EQ(::pipe(result_pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Both start at 1, which is neither expected value: if root cannot be given up, the checks
        // at the end fail instead of passing by chance.
        int results[2] = {1, 1};
        // The group goes first, because after setuid the process no longer has the right to change
        // it. A process that is not root skips both.
        if (::geteuid() != 0 || (::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0)) {
            const okFrontPanel_HANDLE h = okFrontPanel_Construct();
            okFrontPanel_OpenBySerial(h, "GOOD");
            results[0] = okFrontPanel_ConfigureFPGA(h, locked.c_str());
            results[1] = okFrontPanel_IsFrontPanelEnabled(h);
            okFrontPanel_Destruct(h);
        }
        const ssize_t written = ::write(result_pipe[1], results, sizeof results);
        ::_exit(written == static_cast<ssize_t>(sizeof results) ? 0 : 1);
    }
    ::close(result_pipe[1]);
    int results[2] = {};
    // The parent has closed its own writing end, so if the child dies without writing, this read
    // returns 0 instead of blocking.
    const ssize_t got = ::read(result_pipe[0], results, sizeof results);
    ::close(result_pipe[0]);
    int status = 0;
    // Collects the child, so that a crash shows as a failed status and no zombie is left.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof results));
    EXPECT_EQ(results[0], ok_FileError);
    EXPECT_EQ(results[1], 0);
}
#endif

TEST_F(SimulatorTest, AModuleWithoutPermissionIsListedButNeverOpensAndShowsOnTheBus)
{
    // The count says 1 while three modules are described, which separates what enumeration reports
    // from what is on the bus.
    Scenario scenario(R"({"device_count": 1, "modules": [
        {"serial": "DENIED", "accessible": false}, {"serial": "OTHER", "model": 24}, {"serial": "OK1"}
    ]})");
    Panel p;
    ASSERT_EQ(okFrontPanel_GetDeviceCount(p.h), 1);
    EXPECT_EQ(p.serial(0), "DENIED");
    EXPECT_EQ(okFrontPanel_OpenBySerial(p.h, "DENIED"), ok_Failed);
    EXPECT_EQ(okFrontPanelSim_OpenModules(), 0);

    // Every module is on the bus, whatever the count call says; the flags fit in what is given.
    int accessible[4] = {7, 7, 7, 7};
    // Returns the number of modules on the bus and writes one flag for each that fits. Three are
    // written here, so the fourth entry keeps its 7.
    EXPECT_EQ(okFrontPanelSim_UsbAccess(accessible, 4), 3);
    EXPECT_EQ(std::vector<int>(accessible, accessible + 4), (std::vector<int>{0, 1, 1, 7}));
    int first = 7;
    // With room for one flag the return value is still 3, so a caller can tell that its array was
    // too small.
    EXPECT_EQ(okFrontPanelSim_UsbAccess(&first, 1), 3);
    EXPECT_EQ(first, 0);
    // No array and a size of zero simply ask for the number.
    EXPECT_EQ(okFrontPanelSim_UsbAccess(nullptr, 0), 3);
}

TEST_F(SimulatorTest, ConfigureChecksTheFileThenTheScenario)
{
    // REJECTS fails the load with -3, which is ok_DoneNotHigh, while NOHOST loads but does not
    // report FrontPanel as enabled.
    Scenario scenario(R"({"modules": [{"serial": "GOOD"}, {"serial": "REJECTS", "configure_result": -3},
                                      {"serial": "NOHOST", "frontpanel_enabled": false}]})");
    const std::string empty = dir.write("empty.bit", "").string();
    const std::string missing = (dir.path() / "missing.bit").string();
    // The file member is a reference. The temporary string made from dir.path() lives as long as
    // the array, because brace initialisation of an aggregate extends its life. REJECTS with the
    // missing file expects ok_FileError, which shows that the file is checked before
    // configure_result applies.
    const struct {
        const char* serial;
        const std::string& file;
        int result;
        int enabled;
    } cases[] = {
        {"GOOD", bit, ok_NoError, 1},
        {"GOOD", missing, ok_FileError, 0},
        {"GOOD", empty, ok_InvalidBitstream, 0},
#ifdef _WIN32
        {"GOOD", dir.path().string(), ok_FileError, 0},  // Windows opens no folder as a file
#else
        {"GOOD", dir.path().string(), ok_InvalidBitstream, 0},
#endif
        {"REJECTS", bit, ok_DoneNotHigh, 0},
        {"REJECTS", missing, ok_FileError, 0},
        {"NOHOST", bit, ok_NoError, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.serial) + " " + c.file);
        // A new handle for each case keeps an earlier successful load from showing up as enabled.
        Panel p;
        ASSERT_EQ(okFrontPanel_OpenBySerial(p.h, c.serial), ok_NoError);
        EXPECT_EQ(okFrontPanel_ConfigureFPGA(p.h, c.file.c_str()), c.result);
        EXPECT_EQ(okFrontPanel_IsFrontPanelEnabled(p.h), c.enabled);
    }
    // The design file is good here, so the code can come only from the handle not being open.
    Panel closed;
    EXPECT_EQ(okFrontPanel_ConfigureFPGA(closed.h, bit.c_str()), ok_DeviceNotOpen);
}

// The vendor's library answers these faults with these numbers; a program sees the same from both.
TEST_F(SimulatorTest, FaultsGiveTheVendorsCodes)
{
    Scenario scenario(R"({"modules": [{"serial": "A1"}, {"serial": "NOTDONE", "configure_result": -3}]})");
    const std::string empty = dir.write("empty.bit", "").string();
    const std::string missing = (dir.path() / "missing.bit").string();
    unsigned char data[8] = {};
    // Stays unopened for the cases that expect -8.
    Panel closed;
    Panel p;
    ASSERT_EQ(okFrontPanel_OpenBySerial(p.h, "A1"), ok_NoError);
    Panel notdone;
    ASSERT_EQ(okFrontPanel_OpenBySerial(notdone.h, "NOTDONE"), ok_NoError);
    // The calls run while the table is built, from top to bottom, and the loop afterwards just
    // compares. Wrong addresses are tried on the open handle so that -8 cannot hide the -9. In the
    // block cases, 8 bytes in blocks of 3 leave 2 over, and trigger bit 32 is one past the last
    // bit of a 32-bit endpoint. The result is a long because pipe calls return one.
    const struct {
        const char* fault;
        long result;
        long expected;
    } cases[] = {
        {"missing file", okFrontPanel_ConfigureFPGA(p.h, missing.c_str()), -7},
        {"empty file", okFrontPanel_ConfigureFPGA(p.h, empty.c_str()), -6},
        {"done not high", okFrontPanel_ConfigureFPGA(notdone.h, bit.c_str()), -3},
        {"configure, not open", okFrontPanel_ConfigureFPGA(closed.h, bit.c_str()), -8},
        {"reset, not open", okFrontPanel_ResetFPGA(closed.h), -8},
        {"wire-ins, not open", okFrontPanel_UpdateWireIns(closed.h), -8},
        {"wire-outs, not open", okFrontPanel_UpdateWireOuts(closed.h), -8},
        {"pipe, not open", okFrontPanel_ReadFromPipeOut(closed.h, 0xA0, 8, data), -8},
        {"wire-in 0x20", okFrontPanel_SetWireInValue(p.h, 0x20, 1, 1), -9},
        {"trigger 0x60", okFrontPanel_ActivateTriggerIn(p.h, 0x60, 0), -9},
        {"pipe-in 0xA0", okFrontPanel_WriteToPipeIn(p.h, 0xA0, 8, data), -9},
        {"pipe-out 0x80", okFrontPanel_ReadFromPipeOut(p.h, 0x80, 8, data), -9},
        {"block size 0", okFrontPanel_WriteToBlockPipeIn(p.h, 0x80, 0, 8, data), -10},
        {"length not whole blocks", okFrontPanel_ReadFromBlockPipeOut(p.h, 0xA0, 3, 8, data), -10},
        {"trigger bit 32", okFrontPanel_ActivateTriggerIn(p.h, 0x40, 32), -20},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.fault;
}

TEST_F(SimulatorTest, McuStatusIsBusyForItsTimeAndSnapshotsHoldTillRefreshed)
{
    // The first snapshot has to be taken within these 200 ms, or 0x22 would already read zero.
    Scenario scenario(R"({"modules": [{"serial": "SLOW", "mcu_busy_ms": 200}]})");
    Panel p;
    ASSERT_EQ(okFrontPanel_OpenBySerial(p.h, "SLOW"), ok_NoError);
    ASSERT_EQ(okFrontPanel_ConfigureFPGA(p.h, bit.c_str()), ok_NoError);
    ASSERT_EQ(okFrontPanel_UpdateWireOuts(p.h), ok_NoError);
    EXPECT_NE(okFrontPanel_GetWireOutValue(p.h, 0x22), 0u);
    // Waits 100 ms longer than the busy time, so a zero would be due by now if reading went to the
    // unit.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NE(okFrontPanel_GetWireOutValue(p.h, 0x22), 0u);  // still the old snapshot
    ASSERT_EQ(okFrontPanel_UpdateWireOuts(p.h), ok_NoError);
    EXPECT_EQ(okFrontPanel_GetWireOutValue(p.h, 0x22), 0u);
}

// A module unplugged while open: every call that reaches the unit fails from then on, and the
// last snapshot stays readable, as it was.
TEST_F(SimulatorTest, UnpluggedModuleFailsItsTransfersWithDeviceNotOpen)
{
    // The four calls before the sleep must finish within 150 ms; the sleep of 200 ms then passes
    // the moment of unplugging.
    Scenario scenario(R"({"modules": [{"serial": "GONE", "mcu_busy_ms": -1, "unplug_ms": 150,
                                       "wire_outs": {"0x32": "0x1234"}}]})");
    unsigned char data[8] = {};
    Panel p;
    ASSERT_EQ(okFrontPanel_OpenBySerial(p.h, "GONE"), ok_NoError);
    ASSERT_EQ(okFrontPanel_ConfigureFPGA(p.h, bit.c_str()), ok_NoError);
    // This snapshot is the one read back after the unplugging, holding 1 at 0x22 and 0x1234 at
    // 0x32.
    ASSERT_EQ(okFrontPanel_UpdateWireOuts(p.h), ok_NoError);
    ASSERT_EQ(okFrontPanel_UpdateWireIns(p.h), ok_NoError);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // The failed refresh must leave the old snapshot alone, which the next two reads check.
    EXPECT_EQ(okFrontPanel_UpdateWireOuts(p.h), ok_DeviceNotOpen);
    EXPECT_EQ(okFrontPanel_GetWireOutValue(p.h, 0x22), 1u);
    EXPECT_EQ(okFrontPanel_GetWireOutValue(p.h, 0x32), 0x1234u);
    EXPECT_EQ(okFrontPanel_UpdateWireIns(p.h), ok_DeviceNotOpen);
    EXPECT_EQ(okFrontPanel_ActivateTriggerIn(p.h, 0x40, 0), ok_DeviceNotOpen);
    // Pipe calls give the error code in place of a length, as a negative long.
    EXPECT_EQ(okFrontPanel_ReadFromPipeOut(p.h, 0xA0, 8, data), ok_DeviceNotOpen);
    EXPECT_EQ(okFrontPanelSim_OpenModules(), 1);  // until the program closes it
}

TEST_F(SimulatorTest, CountsObjectsAndOpenModulesAndSeesDoubleOpens)
{
    Scenario scenario(R"({"modules": [{"serial": "A1"}, {"serial": "B2"}, {"serial": "OFF", "opens": false}]})");
    {
        // The inner scope destructs both handles before the counts are checked for zero.
        Panel a, b;
        EXPECT_EQ(okFrontPanelSim_LiveObjects(), 2);
        // A module that refuses to open and a serial that does not exist give the same code, and
        // neither counts as open.
        EXPECT_EQ(okFrontPanel_OpenBySerial(a.h, "OFF"), ok_Failed);
        EXPECT_EQ(okFrontPanel_OpenBySerial(a.h, "ABSENT"), ok_Failed);
        EXPECT_EQ(okFrontPanelSim_OpenModules(), 0);
        ASSERT_EQ(okFrontPanel_OpenBySerial(a.h, "A1"), ok_NoError);
        ASSERT_EQ(okFrontPanel_OpenBySerial(b.h, "B2"), ok_NoError);
        EXPECT_EQ(okFrontPanelSim_OpenModules(), 2);
        EXPECT_EQ(okFrontPanelSim_DoubleOpenSeen(), 0);
        // FrontPanel does not know better than to open it again; the simulator notes it.
        ASSERT_EQ(okFrontPanel_OpenBySerial(b.h, "A1"), ok_NoError);
        // Opening A1 on b first closed B2, so two modules' worth of opens remain, both on A1. The
        // peak therefore stays at 2 and does not reach 3.
        EXPECT_EQ(okFrontPanelSim_DoubleOpenSeen(), 1);
        EXPECT_EQ(okFrontPanelSim_PeakOpenModules(), 2);
    }
    EXPECT_EQ(okFrontPanelSim_LiveObjects(), 0);
    EXPECT_EQ(okFrontPanelSim_OpenModules(), 0);
    // The double-open mark and the peak outlast the handles; this call clears them together with
    // the log.
    okFrontPanelSim_Reset();
    EXPECT_EQ(okFrontPanelSim_DoubleOpenSeen(), 0);
    EXPECT_EQ(okFrontPanelSim_PeakOpenModules(), 0);
    EXPECT_TRUE(simtest::calls().empty());
}

TEST_F(SimulatorTest, CallLogNamesTheObjectAndArguments)
{
    Scenario scenario(R"({"modules": [{"serial": "A1"}]})");
    {
        Panel p;
        okFrontPanel_OpenBySerial(p.h, "A1");
        // Together the three calls build one value: the first sets the low byte to FF, the second
        // the next byte to AB, and the third has an empty mask and changes nothing. UpdateWireIns
        // then logs 0x0000ABFF.
        okFrontPanel_SetWireInValue(p.h, 0x01, 0x00FF, 0x00FF);
        okFrontPanel_SetWireInValue(p.h, 0x01, 0xAB00, 0xFF00);
        okFrontPanel_SetWireInValue(p.h, 0x01, 0xFFFF0000, 0);  // masked out entirely
        okFrontPanel_UpdateWireIns(p.h);
    }
    // Read after the scope has closed, so that the destruct call is in the log.
    const auto log = simtest::calls();
    ASSERT_FALSE(log.empty());
    // The object's number is taken from the first entry, which is its construct call, so the test
    // does not depend on how objects are numbered.
    EXPECT_EQ(simtest::calls_of(log.front().object, true),
              (std::vector<std::string>{"okFrontPanel_Construct()", "okFrontPanel_OpenBySerial(A1)",
                                        "okFrontPanel_SetWireInValue(0x01,0x000000FF,0x000000FF)",
                                        "okFrontPanel_SetWireInValue(0x01,0x0000AB00,0x0000FF00)",
                                        "okFrontPanel_SetWireInValue(0x01,0xFFFF0000,0x00000000)",
                                        "okFrontPanel_UpdateWireIns(0x01=0x0000ABFF)", "okFrontPanel_Destruct()"}));
}

TEST_F(SimulatorTest, ManyThreadsKeepTheCountsRight)
{
    Scenario scenario(R"({"modules": [{"serial": "A1"}, {"serial": "B2"}]})");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, since the loop changes it while earlier threads still run.
        threads.emplace_back([t] {
            for (int i = 0; i < 25; ++i) {
                Panel p;
                okFrontPanel_GetDeviceCount(p.h);
                // Odd threads open A1 and even ones B2, so two threads may hold the same module at
                // once. The results are not checked; what counts is that opens and closes balance.
                okFrontPanel_OpenBySerial(p.h, t % 2 ? "A1" : "B2");
                okFrontPanel_UpdateWireOuts(p.h);
            }
        });
    }
    // Joining comes before the checks, as the counts settle only when the last Panel is gone.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(okFrontPanelSim_LiveObjects(), 0);
    EXPECT_EQ(okFrontPanelSim_OpenModules(), 0);
    // Four threads hold at most one open module each, so the peak cannot pass 4.
    EXPECT_LE(okFrontPanelSim_PeakOpenModules(), 4);
}

TEST_F(SimulatorTest, DemonstrationSetWhenNoScenarioIsNamed)
{
    // With the variable removed, the simulator falls back on its own set of modules.
    simtest::set_env("TESSARO_FRONTPANEL_SIM", nullptr);
    Panel p;
    const int count = okFrontPanel_GetDeviceCount(p.h);
    int navro = 0, opening = 0, foreign = 0;
    for (int i = 0; i < count; ++i) {
        if (okFrontPanel_GetDeviceListModel(p.h, i) != ok_brdXEM7310A75) {
            ++foreign;
            continue;
        }
        ++navro;
        // Opens on a handle of its own, so p keeps its list, and closes the unit again at the end
        // of the round.
        Panel unit;
        if (okFrontPanel_OpenBySerial(unit.h, p.serial(i).c_str()) == ok_NoError) ++opening;
    }
    EXPECT_EQ(navro, 3);
    // One of the three units is listed but does not open, so a program meets that case without a
    // scenario.
    EXPECT_EQ(opening, 2);
    EXPECT_EQ(foreign, 1);
}

}  // namespace
