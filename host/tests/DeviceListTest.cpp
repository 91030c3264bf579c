/*
 * Checks how inventory records become the device_list reply, first as text and then through the
 * bridge. Records are turned into JSON, wrapped in a reply and written out; the bridge tests put a
 * fake inventory behind the schedule and look at both the reply and the paths it was asked for.
 * Everything runs on the calling thread, so each reply is in hand when device_list returns.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CommandBridge.h"
#include "PageReply.h"
#include "RecordsJson.h"

namespace {

using navro::NAVROInfo;

TEST(DeviceListReply, MembersInKeyOrderObjectsInRecordOrder)
{
    // The numbers stand as rhd, rhs, max_rhd, max_rhs, so 256, 32, 512, 32 gives max_rhd 512.
    // Sorting by serial would put 17400001XY first, since 1 comes before J; the records must stay
    // as given. 4294967295 is the largest 32-bit unsigned value and must not turn negative.
    const std::vector<NAVROInfo> records = {
        {"NAVRO Brisa", "1740000JOK", "1A2B3C4D", 256, 32, 512, 32},
        {"Unknown", "17400001XY", "", 0, 0, 0, 0},
        {"NAVRO Tivra", "2040000ABC", "FFFFFFFF", 4294967295u, 128, 1024, 128},
    };
    EXPECT_EQ(
        tessaro::reply_text(tessaro::Reply::success(tessaro::navro_info_json(records))),
        R"({"ok":[)"
        R"({"fpga_serial":"1740000JOK","max_rhd":512,"max_rhs":32,"navro_serial":"1A2B3C4D","navro_type":"NAVRO Brisa","rhd":256,"rhs":32},)"
        R"({"fpga_serial":"17400001XY","max_rhd":0,"max_rhs":0,"navro_serial":"","navro_type":"Unknown","rhd":0,"rhs":0},)"
        R"({"fpga_serial":"2040000ABC","max_rhd":1024,"max_rhs":128,"navro_serial":"FFFFFFFF","navro_type":"NAVRO Tivra","rhd":4294967295,"rhs":128})"
        "]}");
}

TEST(DeviceListReply, SerialsAreEscapedAsJsonStrings)
{
    const std::vector<NAVROInfo> records = {{"Unknown", "a\"b\\c\x01", "", 0, 0, 0, 0}};
    const std::string text = tessaro::reply_text(tessaro::Reply::success(tessaro::navro_info_json(records)));
    EXPECT_NE(text.find(R"("fpga_serial":"a\"b\\c\u0001")"), std::string::npos) << text;
    EXPECT_EQ(nlohmann::json::parse(text)["ok"][0]["fpga_serial"], "a\"b\\c\x01");
}

// An inventory schedule whose inventories end at once with `result`, on this thread.
struct FakeInventory {
    std::vector<std::string> paths;
    std::vector<NAVROInfo> result;
    // The callback holds this, so the object must stay where it was built and is passed on by
    // reference. It reads result when an inventory runs, so a test can fill it in after
    // construction.
    tessaro::InventorySchedule schedule{
        std::chrono::nanoseconds(0),
        [this](const std::string& path, const std::function<void()>& settle, const navro::ProgressObserver&) {
            settle();
            paths.push_back(path);
            // The reasons and the other boards come too; the reply leaves them out.
            return tessaro::TakenInventory{navro::InventoryReport{result, {{"F", navro::Step::open, "m"}}, {{"O", 24}}},
                                           {}};
        },
        [](std::function<void()> task) { task(); }};
};

// Settles the bridge's device_list and gives its one reply.
tessaro::Reply device_list(const std::optional<std::filesystem::path>& folder, FakeInventory& inventory)
{
    const tessaro::CommandBridge bridge(folder, inventory.schedule, [](std::function<void()> task) { task(); });
    std::vector<tessaro::Reply> replies;
    // Collecting the replies in a vector catches a second one as well as a missing one.
    bridge.device_list([&](tessaro::Reply r) { replies.push_back(std::move(r)); });
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? tessaro::Reply::error("unsettled") : replies.front();
}

TEST(DeviceList, WithoutAResourceFolderAnswersEmptyWithoutAnInventory)
{
    FakeInventory inventory;
    // No folder is an ordinary success with an empty list, not an error.
    const tessaro::Reply reply = device_list(std::nullopt, inventory);
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.value, nlohmann::json::array());
    EXPECT_TRUE(inventory.paths.empty());
}

TEST(DeviceList, AsksForTheResourcesFolderInsideTheResourceFolder)
{
    FakeInventory inventory;
    inventory.result = {{"Unknown", "X", "", 0, 0, 0, 0}};
    for (const char* folder : {"/opt/tessaro", "/opt/tessaro/"}) {
        const tessaro::Reply reply = device_list(std::filesystem::path(folder), inventory);
        EXPECT_TRUE(reply.ok);
        EXPECT_EQ(reply.value, tessaro::navro_info_json(inventory.result));
    }
    // One separator between the two, none at the end.
    EXPECT_EQ(inventory.paths, (std::vector<std::string>{"/opt/tessaro/resources", "/opt/tessaro/resources"}));
}

TEST(DeviceList, AResourceFolderThatIsNotUtf8IsAnErrorValue)
{
    FakeInventory inventory;
    // A lone E9 byte is not UTF-8, where two more bytes would have to follow it. The folder is
    // refused before an inventory is asked for.
    const tessaro::Reply reply = device_list(std::filesystem::path("/opt/caf\xE9"), inventory);
    EXPECT_FALSE(reply.ok);
    EXPECT_TRUE(reply.value.is_string());
    EXPECT_TRUE(inventory.paths.empty());
}

}  // namespace
