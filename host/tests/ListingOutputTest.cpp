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

// The lines under the table: each line of advice as plain text, its serial and command included.
TEST(DiagnosticsLines, TheAdviceAsText)
{
    using Role = tessaro::AdvicePart::Role;
    const std::vector<tessaro::AdviceLine> advice = {
        {tessaro::AdviceLine::Kind::problem, {{Role::text, "Install it: "}, {Role::command, "sudo true"}}},
        {tessaro::AdviceLine::Kind::detail, {{Role::text, "Module "}, {Role::serial, "A1"}, {Role::text, ": gone."}}}};
    EXPECT_EQ(tessaro::diagnostics_lines(advice),
              (std::vector<std::string>{"Install it: sudo true", "Module A1: gone."}));
    EXPECT_TRUE(tessaro::diagnostics_lines({}).empty());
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
