/*
 * Builds inventory records, reports and JSON facts in place and checks what the listing makes of
 * them: a table, lines of advice, a status number and the whole text listing. The advice cases run
 * in two steps, as diagnostics_json turns a report into JSON and diagnostics_lines reads that
 * JSON. The status cases write the JSON by hand, so they also fix which keys and values
 * listing_status depends on. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Diagnostics.h"
#include "UnitListing.h"

namespace {

using navro::NAVROInfo;

TEST(UnitTable, WindowColumnsAlignedPlaceholdersLeftOutZeroCountsEmpty)
{
    // The four numbers are Dalo available, Mirel available, Dalo supported and Mirel supported.
    // Brisa's 128, 0, 512, 32 therefore prints as "128 / 512" and " / 32", with the zero left
    // blank but its width kept.
    const std::vector<NAVROInfo> records = {
        {"NAVRO Brisa", "1740000JOK", "1A2B3C4D", 128, 0, 512, 32},
        {"Unknown", "17400001XY", "", 0, 0, 0, 0},
        {"NAVRO Tivra", "2040000ABC", "4D2F1", 1024, 128, 1024, 128},
    };
    // The text is compared whole, so the padding counts. A column is as wide as its longest entry
    // or heading: "NAVRO Serial" sets 12 characters, although the longest serial here has 8.
    EXPECT_EQ(tessaro::unit_table(records),
              "                           Dalo - Headstage       Mirel (Stim-Rec) - Headstage\n"
              "Type         NAVRO Serial  Available / Supported  Available / Supported\n"
              "NAVRO Brisa  1A2B3C4D      128 / 512               / 32\n"
              "NAVRO Tivra  4D2F1         1024 / 1024            128 / 128\n");
}

TEST(UnitTable, NoUnitLeft)
{
    EXPECT_EQ(tessaro::unit_table({}), "No NAVRO detected.\n");
    // A list holding just a placeholder reads like an empty one, so emptiness has to be judged
    // after placeholders are dropped.
    EXPECT_EQ(tessaro::unit_table({{"Unknown", "17400001XY", "", 0, 0, 0, 0}}), "No NAVRO detected.\n");
}

// The window's lines, as plain text: the report's own advice, worked out from its facts.
TEST(DiagnosticsLines, TheAdviceOfTheReportAsText)
{
    // Module 1740000NOP appears twice, as a placeholder record and as a failure with its message,
    // while 1723000ABC is listed only as another board, model 24.
    const navro::InventoryReport report = {
        {{"Unknown", "1740000NOP", "", 0, 0, 0, 0}},
        {{"1740000NOP", navro::Step::open, "Device could not be opened.  Is one connected?"}},
        {{"1723000ABC", 24}}};
    // Without a resources folder its advice stands alone: the failure and the other board in the
    // same report add no lines.
    const nlohmann::json diagnostics = tessaro::diagnostics_json(report, std::nullopt, std::nullopt);
    EXPECT_EQ(tessaro::diagnostics_lines(diagnostics),
              (std::vector<std::string>{
                  "The program did not find its resources folder (the FrontPanel library and the FPGA file "
                  "dalo7310a75.bit), so it cannot look for units. Start it by its own path, not through a symbolic "
                  "link; if it still says this, reinstall the program."}));
    // The second argument is the resources folder. Once it is given, the counts come first, then
    // one line per module, with the failure's message quoted unchanged, double space included.
    const nlohmann::json with_folder = tessaro::diagnostics_json(report, "/nowhere", std::nullopt);
    EXPECT_EQ(tessaro::diagnostics_lines(with_folder),
              (std::vector<std::string>{
                  "1 module could not be opened; check the USB cable and power.",
                  "1 attached module is a different board (model 24), not a NAVRO unit.",
                  "Module 1740000NOP: could not be opened (Device could not be opened.  Is one connected?). Check the "
                  "USB cable and power, close any other program using the unit, then refresh.",
                  "Module 1723000ABC is a different board (model 24). Nothing to do: it is not a NAVRO unit."}));
    // Missing keys give no advice rather than an error.
    EXPECT_TRUE(tessaro::diagnostics_lines(nlohmann::json::object()).empty());
}

// Each status of a listing from the facts of its report.
TEST(ListingStatus, FromTheReport)
{
    using nlohmann::json;
    // A healthy listing, with status 0 when nothing is patched, so a case's status comes from its
    // own patch alone.
    const json base = {
        {"bus", nullptr},
        {"failures", json::array()},
        {"fpga_file", {{"folder", "/r"}, {"name", "dalo7310a75.bit"}, {"stand_in", false}, {"state", "present"}}},
        {"frontpanel", {{"path", "/r/libokFrontPanel.so"}, {"simulator", false}}},
        {"lock", {{"place", "/run/lock/x.lock"}, {"problem", nullptr}, {"scope", "machine"}, {"state", "taken"}}},
        {"other_modules", json::array()},
        {"units", 1},
    };
    const json device = {{"accessible", true}, {"devnode", "/dev/bus/usb/001/002"}, {"serial", "1740000JOK"}};
    const json denied = {{"accessible", false}, {"devnode", "/dev/bus/usb/001/003"}, {"serial", "1740000NOP"}};
    const json failure = {{"fpga_serial", "1740000NOP"}, {"frontpanel_code", nullptr}, {"message", ""}, {"step", "open"}};
    struct Case {
        const char* what;
        json patch;  // merged into base
        int status;
    };
    // Status 1 means a module is missing from the listing, 3 that the setup prevents one, 4 that
    // the lock's wait ran out. The row with a missing FPGA file and a failure expects 3, so setup
    // outranks modules. Two devices on the bus against one unit give 1, while one device matched
    // by one other board gives 0. A null in a patch removes the key under merge patch rules, so
    // the status must also cope with absent "lock", "frontpanel" and "folder".
    const Case cases[] = {
        {"every unit listed", json::object(), 0},
        {"none attached", {{"units", 0}}, 0},
        {"another board only, on the bus", {{"units", 0}, {"other_modules", {{{"fpga_serial", "1723000ABC"}, {"model", 24}}}},
          {"bus", {{"devices", {device}}, {"source", "udev"}}}}, 0},
        {"the stand-in FPGA file with the simulator", {{"fpga_file", {{"stand_in", true}}}, {"frontpanel", {{"simulator", true}}}}, 0},
        {"a module that did not come up", {{"failures", {failure}}}, 1},
        {"a device denied, never enumerated", {{"units", 0}, {"bus", {{"devices", {denied}}, {"source", "udev"}}}}, 1},
        {"more devices than FrontPanel found", {{"bus", {{"devices", {device, device}}, {"source", "udev"}}}}, 1},
        {"no resources folder", {{"fpga_file", {{"folder", nullptr}, {"state", "missing"}}}, {"lock", nullptr}}, 3},
        {"no FrontPanel library", {{"frontpanel", nullptr}}, 3},
        {"the FPGA file missing", {{"fpga_file", {{"state", "missing"}}}, {"failures", {failure}}}, 3},
        {"the FPGA file empty", {{"fpga_file", {{"state", "empty"}}}}, 3},
        {"the FPGA file unreadable", {{"fpga_file", {{"state", "unreadable"}}}}, 3},
        {"the stand-in FPGA file with the vendor's library", {{"fpga_file", {{"stand_in", true}}}}, 3},
        {"the lock refused", {{"lock", {{"state", "refused"}, {"problem", "/run/lock/x.lock: owned by user 1000"}}}, {"units", 0}}, 3},
        {"the lock's wait ran out", {{"lock", {{"state", "timed_out"}}}, {"units", 0}}, 4},
    };
    for (const Case& c : cases) {
        // merge_patch changes its object in place; without a fresh copy, one case's facts would
        // leak into the next.
        json diagnostics = base;
        diagnostics.merge_patch(c.patch);
        EXPECT_EQ(tessaro::listing_status(diagnostics), c.status) << c.what;
    }
}

// The text listing says first when its units are simulated, and only then.
TEST(ListingText, SaysWhenTheUnitsAreSimulated)
{
    const std::vector<NAVROInfo> records = {{"NAVRO Brisa", "1740000JOK", "1A2B3C4D", 128, 0, 512, 32}};
    const std::string simulated = tessaro::listing_text(records, nlohmann::json::object(), true);
    const std::string real = tessaro::listing_text(records, nlohmann::json::object(), false);
    EXPECT_EQ(simulated, std::string(tessaro::simulated_line) + "\n" + real);
    // Empty diagnostics add nothing, so the real listing is exactly the table.
    EXPECT_EQ(real, tessaro::unit_table(records));
}

}  // namespace
