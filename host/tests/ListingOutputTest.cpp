#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Diagnostics.h"
#include "ListingOutput.h"

namespace {

using navro::NAVROInfo;

TEST(UnitTable, WindowColumnsAlignedPlaceholdersLeftOutZeroCountsEmpty)
{
    const std::vector<NAVROInfo> records = {
        {"NAVRO Brisa", "1740000JOK", "1A2B3C4D", 128, 0, 512, 32},
        {"Unknown", "17400001XY", "", 0, 0, 0, 0},
        {"NAVRO Tivra", "2040000ABC", "4D2F1", 1024, 128, 1024, 128},
    };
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

// The window's lines, as plain text: the report's own advice, worked out from its facts.
TEST(DiagnosticsLines, TheAdviceOfTheReportAsText)
{
    const navro::InventoryReport report = {
        {{"Unknown", "1740000NOP", "", 0, 0, 0, 0}},
        {{"1740000NOP", navro::Step::open, "Device could not be opened.  Is one connected?"}},
        {{"1723000ABC", 24}}};
    const nlohmann::json diagnostics = tessaro::diagnostics_json(report, std::nullopt, std::nullopt);
    EXPECT_EQ(tessaro::diagnostics_lines(diagnostics),
              (std::vector<std::string>{
                  "The program did not find its resources folder (the FrontPanel library and the FPGA file "
                  "dalo7310a75.bit), so it cannot look for units. Start it by its own path, not through a symbolic "
                  "link; if it still says this, reinstall the program."}));
    const nlohmann::json with_folder = tessaro::diagnostics_json(report, "/nowhere", std::nullopt);
    EXPECT_EQ(tessaro::diagnostics_lines(with_folder),
              (std::vector<std::string>{
                  "1 module could not be opened; check the USB cable and power.",
                  "1 attached module is a different board (model 24), not a NAVRO unit.",
                  "Module 1740000NOP: could not be opened (Device could not be opened.  Is one connected?). Check the "
                  "USB cable and power, close any other program using the unit, then refresh.",
                  "Module 1723000ABC is a different board (model 24). Nothing to do: it is not a NAVRO unit."}));
    EXPECT_TRUE(tessaro::diagnostics_lines(nlohmann::json::object()).empty());
}

TEST(ListingStatus, ZeroOnlyWhenEveryModuleCameUpAndThereWasAFolder)
{
    navro::InventoryReport none;
    navro::InventoryReport listed;
    listed.records = {{"NAVRO Brisa", "1740000JOK", "1A2B3C4D", 128, 0, 512, 32}};
    listed.others = {{"1723000ABC", 24}};  // another board is not a failure
    navro::InventoryReport failed = listed;
    failed.records.push_back({"Unknown", "17400001XY", "", 0, 0, 0, 0});
    failed.failures = {{"17400001XY", navro::Step::open, "Device could not be opened.  Is one connected?"}};

    EXPECT_EQ(tessaro::listing_status(true, none), 0);
    EXPECT_EQ(tessaro::listing_status(true, listed), 0);
    EXPECT_EQ(tessaro::listing_status(true, failed), 1);
    EXPECT_EQ(tessaro::listing_status(false, none), 1);
}

}  // namespace
