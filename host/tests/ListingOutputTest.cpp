/*
 * Checks the text and the status number that a unit listing produces. unit_table's output is
 * compared character by character, and listing_text is then measured against that same table, with
 * one extra line in front for simulated units. Advice lines are tested apart, as joined plain
 * text. For the status, one healthy report is copied for each case, the copy is altered and handed
 * to listing_status, so no case depends on the one before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Diagnostics.h"
#include "ListingOutput.h"

namespace {

using navro::NAVROInfo;

TEST(UnitTable, WindowColumnsAlignedPlaceholdersLeftOutZeroCountsEmpty)
{
    // The four numbers pair up as first with third and second with fourth: 128, 0, 512, 32 prints
    // as 128 / 512 in one column and as an empty count before / 32 in the next. The Unknown record
    // gets no row.
    const std::vector<NAVROInfo> records = {
        {"NAVRO Brisa", "1740000JOK", "1A2B3C4D", 128, 0, 512, 32},
        {"Unknown", "17400001XY", "", 0, 0, 0, 0},
        {"NAVRO Tivra", "2040000ABC", "4D2F1", 1024, 128, 1024, 128},
    };
    // Padding counts as part of the text. Available / Supported is 21 characters wide with a gap
    // of two, so the nine characters of 128 / 512 are followed by fourteen spaces before the next
    // cell starts.
    EXPECT_EQ(tessaro::unit_table(records),
              "                           Dalo - Headstage       Mirel (Stim-Rec) - Headstage\n"
              "Type         NAVRO Serial  Available / Supported  Available / Supported\n"
              "NAVRO Brisa  1A2B3C4D      128 / 512               / 32\n"
              "NAVRO Tivra  4D2F1         1024 / 1024            128 / 128\n");
}

TEST(UnitTable, NoUnitLeft)
{
    EXPECT_EQ(tessaro::unit_table({}), "No NAVRO detected.\n");
    EXPECT_EQ(tessaro::unit_table({{"Unknown", "17400001XY", "", 0, 0, 0, 0}}), "No NAVRO detected.\n");
}

// The lines under the table: each line of advice as plain text, its serial and command included.
TEST(DiagnosticsLines, TheAdviceAsText)
{
    using Role = tessaro::AdvicePart::Role;
    // Parts are joined with nothing between them, so the space after the first colon has to be in
    // the text itself. Neither the line's kind nor a part's role leaves a mark in the result.
    const std::vector<tessaro::AdviceLine> advice = {
        {tessaro::AdviceLine::Kind::problem, {{Role::text, "Install it: "}, {Role::command, "sudo true"}}},
        {tessaro::AdviceLine::Kind::detail, {{Role::text, "Module "}, {Role::serial, "A1"}, {Role::text, ": gone."}}}};
    EXPECT_EQ(tessaro::diagnostics_lines(advice),
              (std::vector<std::string>{"Install it: sudo true", "Module A1: gone."}));
    EXPECT_TRUE(tessaro::diagnostics_lines({}).empty());
}

// Each status of a listing from the facts of its report.
TEST(ListingStatus, FromTheReport)
{
    using tessaro::DiagnosticsReport;
    using tessaro::FpgaFileState;
    using LockState = tessaro::InventoryLockOutcome::State;
    // This report yields 0 as it stands, which the first case proves with an empty change. The
    // other cases can then put their status down to what they altered.
    DiagnosticsReport base;
    base.units = 1;
    base.fpga_file = {"/r", FpgaFileState::present, false};
    base.frontpanel = tessaro::FrontPanelLibrary{"/r/libokFrontPanel.so", "5.2.11", false};
    base.lock = tessaro::InventoryLockOutcome{{"/run/lock/x.lock", false}, LockState::taken, ""};
    const tessaro::UsbDevice device{"/dev/bus/usb/001/002", true, "1740000JOK"};
    const tessaro::UsbDevice denied{"/dev/bus/usb/001/003", false, "1740000NOP"};
    const navro::Failure failure{"1740000NOP", navro::Step::open, ""};
    struct Case {
        const char* what;
        void (*change)(DiagnosticsReport& report, const tessaro::UsbDevice& device, const tessaro::UsbDevice& denied,
                       const navro::Failure& failure);
        int status;
    };
    // Where several facts apply, the numbers show which one wins: a failed module alone gives 1,
    // but the same failure with a missing FPGA file gives 3. Having no units is no error in
    // itself, yet with a denied device on the bus it gives 1.
    const Case cases[] = {
        {"every unit listed", [](auto&, auto&, auto&, auto&) {}, 0},
        {"none attached", [](auto& r, auto&, auto&, auto&) { r.units = 0; }, 0},
        {"another board only, on the bus",
         [](auto& r, auto& d, auto&, auto&) {
             // The other board accounts for the one device on the bus, so nothing is missing and
             // the status stays 0. Two devices against one unit, further down, give 1.
             r.units = 0;
             r.others = {{"1723000ABC", 24}};
             r.bus = tessaro::BusFacts{"udev", {d}};
         },
         0},
        {"the stand-in FPGA file with the simulator",
         [](auto& r, auto&, auto&, auto&) {
             r.fpga_file.stand_in = true;
             r.frontpanel->simulator = true;
         },
         0},
        {"a module that did not come up", [](auto& r, auto&, auto&, auto& f) { r.failures = {f}; }, 1},
        {"a device denied, never enumerated",
         [](auto& r, auto&, auto& n, auto&) {
             r.units = 0;
             r.bus = tessaro::BusFacts{"udev", {n}};
         },
         1},
        {"more devices than FrontPanel found",
         [](auto& r, auto& d, auto&, auto&) {
             r.units = 1;
             r.bus = tessaro::BusFacts{"udev", {d, d}};
         },
         1},
        {"no resources folder",
         [](auto& r, auto&, auto&, auto&) {
             r.fpga_file = {std::nullopt, FpgaFileState::missing, false};
             r.lock.reset();
         },
         3},
        {"no FrontPanel library", [](auto& r, auto&, auto&, auto&) { r.frontpanel.reset(); }, 3},
        {"the FPGA file missing",
         [](auto& r, auto&, auto&, auto& f) {
             r.fpga_file.state = FpgaFileState::missing;
             r.failures = {f};
         },
         3},
        {"the FPGA file empty", [](auto& r, auto&, auto&, auto&) { r.fpga_file.state = FpgaFileState::empty; }, 3},
        {"the FPGA file unreadable",
         [](auto& r, auto&, auto&, auto&) { r.fpga_file.state = FpgaFileState::unreadable; }, 3},
        {"the stand-in FPGA file with the vendor's library",
         [](auto& r, auto&, auto&, auto&) { r.fpga_file.stand_in = true; }, 3},
        {"the lock refused",
         [](auto& r, auto&, auto&, auto&) {
             r.units = 0;
             r.lock->state = LockState::refused;
         },
         3},
        {"the lock's wait ran out",
         [](auto& r, auto&, auto&, auto&) {
             r.units = 0;
             r.lock->state = LockState::timed_out;
         },
         4},
    };
    for (const Case& c : cases) {
        DiagnosticsReport report = base;
        c.change(report, device, denied, failure);
        EXPECT_EQ(tessaro::listing_status(report), c.status) << c.what;
    }
}

// The text listing says first when its units are simulated, and only then.
TEST(ListingText, SaysWhenTheUnitsAreSimulated)
{
    const std::vector<NAVROInfo> records = {{"NAVRO Brisa", "1740000JOK", "1A2B3C4D", 128, 0, 512, 32}};
    const std::string simulated = tessaro::listing_text(records, {}, true);
    const std::string real = tessaro::listing_text(records, {}, false);
    EXPECT_EQ(simulated, std::string(tessaro::simulated_line) + "\n" + real);
    // With no advice and no simulation the listing is exactly the table, so an empty advice list
    // must not add even a blank line.
    EXPECT_EQ(real, tessaro::unit_table(records));
}

}  // namespace
