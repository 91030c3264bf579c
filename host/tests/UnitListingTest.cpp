#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UnitListing.h"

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

TEST(DiagnosticsLines, AdviceOfTheReportWhenItHasSome)
{
    const auto diagnostics = nlohmann::json::parse(R"({
        "advice": ["Plain line.",
                   {"text": "Install the udev rule:", "command": "sudo tee rule"},
                   {"parts": [{"text": "Module "}, "1740000JOK", {"text": " is a different board"}]}],
        "failures": [{"fpga_serial": "1740000JOK", "message": "m", "step": "open"}]})");
    EXPECT_EQ(tessaro::diagnostics_lines(diagnostics),
              (std::vector<std::string>{"Plain line.", "Install the udev rule: sudo tee rule",
                                        "Module 1740000JOK is a different board"}));
}

TEST(DiagnosticsLines, WithoutAdviceEachModuleThatDidNotComeUp)
{
    const auto diagnostics = nlohmann::json::parse(R"({
        "failures": [{"fpga_serial": "17400001XY", "message": "FPGA configuration failed with error : -7",
                      "step": "fpga_load"}]})");
    EXPECT_EQ(tessaro::diagnostics_lines(diagnostics),
              (std::vector<std::string>{
                  "Module 17400001XY could not be brought up (fpga_load): FPGA configuration failed with error : -7"}));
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
