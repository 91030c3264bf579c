#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UnitWatch.h"

namespace {

using namespace std::chrono_literals;
using tessaro::Burst;

TEST(UnitWatch, VendorIsReadFromWhateverTheEventCarries)
{
    struct Case {
        const char* id_vendor_id;
        const char* product;
        const char* id_vendor;
        std::optional<std::uint16_t> vendor;
    };
    const Case cases[] = {
        {"151f", "", "", 0x151f},
        {"", "151f/24/100", "", 0x151f},  // a removal: only the kernel's PRODUCT is left
        {"", "151F/24/100", "", 0x151f},
        {"", "", "151f", 0x151f},
        {"046d", "151f/24/100", "151f", 0x046d},  // udev's own reading first
        {"", "1d6b/2/602", "", 0x1d6b},
        {"", "", "", std::nullopt},
        {"zz", "x/1", "0x151f", std::nullopt},
        {"151f0", "", "", std::nullopt},  // more than 16 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tessaro::usb_vendor(c.id_vendor_id, c.product, c.id_vendor), c.vendor)
            << c.id_vendor_id << " | " << c.product << " | " << c.id_vendor;
    }
}

TEST(UnitWatch, OnlyEventsOnTheScenarioFileOrAFolderOnItsWayCount)
{
    const char* scenario = "/tmp/units/scenario.json";
    EXPECT_TRUE(tessaro::touches_file("/tmp/units/scenario.json", "", scenario));
    EXPECT_TRUE(tessaro::touches_file("/tmp/units/.scenario.json.swp", "/tmp/units/scenario.json", scenario));
    EXPECT_TRUE(tessaro::touches_file("/tmp/units/./scenario.json", "", scenario));
    // its folder removed, made, or renamed away or into place
    EXPECT_TRUE(tessaro::touches_file("/tmp/units", "", scenario));
    EXPECT_TRUE(tessaro::touches_file("/tmp/units", "/tmp/units.old", scenario));
    EXPECT_TRUE(tessaro::touches_file("/tmp/units.new", "/tmp/units", scenario));
    EXPECT_TRUE(tessaro::touches_file("/tmp/units/", "", scenario));
    EXPECT_FALSE(tessaro::touches_file("/tmp/units/other.json", "", scenario));
    EXPECT_FALSE(tessaro::touches_file("/tmp/units/scenario.json/x", "", scenario));
    EXPECT_FALSE(tessaro::touches_file("/tmp/other/scenario.json", "", scenario));
    EXPECT_FALSE(tessaro::touches_file("/tmp/unit", "", scenario));
    EXPECT_FALSE(tessaro::touches_file("/tmp/units.old", "", scenario));
    EXPECT_FALSE(tessaro::touches_file("", "", scenario));
}

TEST(UnitWatch, WatchesTheFoldersThatSeeTheFileReplacedHoweverItIs)
{
    const auto with = [](std::vector<std::string> existing) {
        return [existing](const std::string& path) {
            return std::find(existing.begin(), existing.end(), path) != existing.end();
        };
    };
    using Folders = std::vector<std::string>;
    const auto all = with({"/", "/tmp", "/tmp/units", "/home", "/home/lab", "/home/lab/sets"});
    // the folder, and the one above it that sees the folder replaced
    EXPECT_EQ(tessaro::folders_to_watch({"/tmp/units/scenario.json"}, all), (Folders{"/tmp/units", "/tmp"}));
    // a folder not made yet: the nearest one above it that exists
    EXPECT_EQ(tessaro::folders_to_watch({"/tmp/units/today/scenario.json"}, all), (Folders{"/tmp/units"}));
    EXPECT_EQ(tessaro::folders_to_watch({"/tmp/units/scenario.json"}, with({"/", "/tmp"})), (Folders{"/tmp"}));
    EXPECT_EQ(tessaro::folders_to_watch({"/scenario.json"}, all), (Folders{"/"}));
    // a link and the file it resolves to, each followed
    EXPECT_EQ(tessaro::folders_to_watch({"/tmp/units/scenario.json", "/home/lab/sets/a.json"}, all),
              (Folders{"/tmp/units", "/tmp", "/home/lab/sets", "/home/lab"}));
    EXPECT_EQ(tessaro::folders_to_watch({"/tmp/units/scenario.json"}, with({})), Folders{});
}

TEST(UnitWatch, ABurstEndsOnceAfterTheQuietTime)
{
    Burst burst(400ms, 10s);
    const Burst::Clock::time_point start{};
    EXPECT_FALSE(burst.take_if_over(start));
    EXPECT_EQ(burst.due(), std::nullopt);

    EXPECT_EQ(burst.note(start), start + 400ms);
    EXPECT_EQ(burst.note(start + 300ms), start + 700ms);  // each event pushes the end back
    EXPECT_FALSE(burst.take_if_over(start + 699ms));
    EXPECT_TRUE(burst.take_if_over(start + 700ms));
    EXPECT_FALSE(burst.take_if_over(start + 800ms));  // once per burst
    EXPECT_EQ(burst.due(), std::nullopt);

    burst.note(start + 2s);  // the next burst
    EXPECT_TRUE(burst.take_if_over(start + 3s));
}

TEST(UnitWatch, EventsThatNeverStopStillEndTheBurstWithinTheMaximumLatency)
{
    Burst burst(400ms, 2s);
    const Burst::Clock::time_point start{};
    // An event every 300 ms, for ever: the quiet time alone would never come.
    auto now = start;
    for (; now < start + 2s; now += 300ms) {
        EXPECT_LE(burst.note(now), start + 2s);
        EXPECT_FALSE(burst.take_if_over(now)) << (now - start).count();
    }
    EXPECT_TRUE(burst.take_if_over(start + 2s));
    // The events going on open the next burst, with its own 2 s from its first event.
    const auto next = start + 2100ms;
    EXPECT_EQ(burst.note(next), next + 400ms);
    EXPECT_EQ(burst.note(next + 1900ms), next + 2s);
    EXPECT_FALSE(burst.take_if_over(next + 1999ms));
    EXPECT_TRUE(burst.take_if_over(next + 2s));
}

}  // namespace
