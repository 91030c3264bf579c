// Runs under umockdev-wrapper: the USB bus, its devices and their uevents are umockdev's.
#include <grp.h>
#include <gtest/gtest.h>
#include <umockdev.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "gtk/UnitEvents.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto quiet = 100ms;
// Long enough that a second notification would have come; a bound against hangs otherwise.
constexpr auto settle = quiet * 5;
constexpr auto hang_bound = 10s;

// Turns the main loop for `span`, or until `done` holds.
void run_loop(std::chrono::milliseconds span, const std::function<bool()>& done = {})
{
    const auto end = Clock::now() + span;
    while (Clock::now() < end && !(done && done())) {
        while (g_main_context_iteration(nullptr, FALSE)) {}
        std::this_thread::sleep_for(2ms);
    }
}

class UnitEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bed = umockdev_testbed_new();
        ASSERT_TRUE(umockdev_in_mock_environment()) << "run this under umockdev-wrapper";
    }
    void TearDown() override { g_object_unref(bed); }

    // Adds a whole USB device (umockdev announces it with "add") and returns its sysfs path.
    std::string plug(const char* name, const char* vendor, const char* devtype = "usb_device")
    {
        const std::string product = std::string(vendor) + "/24/100";
        gchar* path = umockdev_testbed_add_device(bed, "usb", name, nullptr, "idVendor", vendor, "idProduct", "0024",
                                                  nullptr, "DEVTYPE", devtype, "PRODUCT", product.c_str(), nullptr);
        std::string syspath = path;
        g_free(path);
        return syspath;
    }

    // Waits for the count to reach `expected` and then for the quiet time to pass without more.
    void expect_notifications(int expected)
    {
        run_loop(std::chrono::duration_cast<std::chrono::milliseconds>(hang_bound),
                 [&] { return notifications >= expected; });
        run_loop(settle);
        EXPECT_EQ(notifications, expected);
    }

    UMockdevTestbed* bed = nullptr;
    int notifications = 0;
};

TEST_F(UnitEventsTest, AddingAndRemovingAFrontPanelModuleNotifiesOnceEach)
{
    tessaro::gtk::UnitEvents events("", quiet, [this] { ++notifications; });
    const std::string module = plug("1-1", "151f");
    expect_notifications(1);
    umockdev_testbed_uevent(bed, module.c_str(), "remove");
    umockdev_testbed_remove_device(bed, module.c_str());
    expect_notifications(2);
}

TEST_F(UnitEventsTest, OtherVendorsAndInterfacesNotifyNothing)
{
    tessaro::gtk::UnitEvents events("", quiet, [this] { ++notifications; });
    const std::string mouse = plug("1-2", "046d");
    const std::string interface = plug("1-3:1.0", "151f", "usb_interface");
    umockdev_testbed_uevent(bed, mouse.c_str(), "remove");
    umockdev_testbed_remove_device(bed, mouse.c_str());
    expect_notifications(0);
}

TEST_F(UnitEventsTest, AModuleEnumeratingInStepsNotifiesOnce)
{
    tessaro::gtk::UnitEvents events("", quiet, [this] { ++notifications; });
    const std::string module = plug("1-4", "151f");
    umockdev_testbed_uevent(bed, module.c_str(), "bind");
    // the firmware re-enumerates: gone and back within the burst
    umockdev_testbed_uevent(bed, module.c_str(), "remove");
    umockdev_testbed_uevent(bed, module.c_str(), "add");
    umockdev_testbed_uevent(bed, module.c_str(), "bind");
    expect_notifications(1);
}

TEST_F(UnitEventsTest, EventsThatNeverPauseStillNotifyWithinTheMaximumLatency)
{
    tessaro::gtk::UnitEvents events("", quiet, [this] { ++notifications; });
    const std::string module = plug("1-5", "151f");
    // A module re-enumerating every 40 ms, well inside the quiet time, for longer than the
    // maximum latency: the page hears of it while it goes on, not only once it stops.
    const auto end = Clock::now() + tessaro::unit_change_max_latency + 1s;
    while (Clock::now() < end) {
        umockdev_testbed_uevent(bed, module.c_str(), "remove");
        umockdev_testbed_uevent(bed, module.c_str(), "add");
        run_loop(40ms);
    }
    EXPECT_GE(notifications, 1);
}

TEST_F(UnitEventsTest, ScenarioFileChangesNotifyOncePerSave)
{
    gchar* made = g_dir_make_tmp("tessaro-units-XXXXXX", nullptr);
    ASSERT_NE(made, nullptr);
    const std::filesystem::path folder = made;
    g_free(made);
    const std::filesystem::path scenario = folder / "scenario.json";
    std::ofstream(scenario) << R"({"modules": []})";

    tessaro::gtk::UnitEvents events(scenario.string(), quiet, [this] { ++notifications; });
    run_loop(settle);
    ASSERT_EQ(notifications, 0);

    // written in place, twice in a row
    std::ofstream(scenario) << R"({"modules": [{}]})";
    std::ofstream(scenario, std::ios::app) << "\n";
    expect_notifications(1);

    // saved the way many editors do: a new file renamed over the old one
    ASSERT_TRUE(g_file_set_contents(scenario.c_str(), R"({"modules": []})", -1, nullptr));
    expect_notifications(2);

    // another file in the same folder
    std::ofstream(folder / "notes.txt") << "x";
    expect_notifications(2);

    std::filesystem::remove(scenario);
    expect_notifications(3);
    std::filesystem::remove_all(folder);
}

// The scenario's folder and the folders around it, made and removed by each case.
class ScenarioWatchTest : public UnitEventsTest {
protected:
    void SetUp() override
    {
        UnitEventsTest::SetUp();
        gchar* made = g_dir_make_tmp("tessaro-units-XXXXXX", nullptr);
        ASSERT_NE(made, nullptr);
        root = made;
        g_free(made);
        std::filesystem::permissions(root, std::filesystem::perms(0755));
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::permissions(root / "units", std::filesystem::perms(0755), ignored);
        std::filesystem::remove_all(root);
        UnitEventsTest::TearDown();
    }

    static void write(const std::filesystem::path& file, const char* text) { std::ofstream(file) << text; }

    // Waits for one more notification than `before`, within a bound far below the half minute
    // a lost watch took to notice, and far above the quiet time.
    void expect_notified_after(int before)
    {
        run_loop(follow_bound, [&] { return notifications > before; });
        EXPECT_GT(notifications, before) << "no notification within " << follow_bound.count() << " ms";
        run_loop(settle);
    }

    static constexpr std::chrono::milliseconds follow_bound{3000};
    std::filesystem::path root;
};

TEST_F(ScenarioWatchTest, FollowsTheFileWhenItsFolderIsDeletedAndMadeAgain)
{
    const auto folder = root / "units";
    std::filesystem::create_directory(folder);
    write(folder / "scenario.json", R"({"modules": []})");
    tessaro::gtk::UnitEvents events((folder / "scenario.json").string(), quiet, [this] { ++notifications; });
    run_loop(settle);

    std::filesystem::remove_all(folder);
    expect_notified_after(0);
    std::filesystem::create_directory(folder);
    write(folder / "scenario.json", R"({"modules": [{}]})");
    expect_notified_after(notifications);
    // and the new folder is watched from then on
    write(folder / "scenario.json", R"({"modules": []})");
    expect_notified_after(notifications);
}

TEST_F(ScenarioWatchTest, FollowsTheFileWhenItsFolderIsMadeAfterTheStart)
{
    const auto folder = root / "units" / "today";
    tessaro::gtk::UnitEvents events((folder / "scenario.json").string(), quiet, [this] { ++notifications; });
    run_loop(settle);
    ASSERT_EQ(notifications, 0);

    std::filesystem::create_directories(folder);
    write(folder / "scenario.json", R"({"modules": [{}]})");
    expect_notified_after(0);
    write(folder / "scenario.json", R"({"modules": []})");
    expect_notified_after(notifications);
}

TEST_F(ScenarioWatchTest, FollowsTheFileWhenItsFolderIsReplacedByARename)
{
    const auto folder = root / "units";
    std::filesystem::create_directory(folder);
    write(folder / "scenario.json", R"({"modules": []})");
    tessaro::gtk::UnitEvents events((folder / "scenario.json").string(), quiet, [this] { ++notifications; });
    run_loop(settle);

    std::filesystem::create_directory(root / "units.new");
    write(root / "units.new" / "scenario.json", R"({"modules": [{}]})");
    std::filesystem::rename(folder, root / "units.old");
    std::filesystem::rename(root / "units.new", folder);
    expect_notified_after(0);
    // The old folder, under its new name, is no longer the scenario's.
    const int before = notifications;
    write(root / "units.old" / "scenario.json", R"({"modules": [{}, {}]})");
    run_loop(settle);
    EXPECT_EQ(notifications, before);
    write(folder / "scenario.json", R"({"modules": []})");
    expect_notified_after(before);
}

TEST_F(ScenarioWatchTest, FollowsTheTargetOfASymbolicLink)
{
    std::filesystem::create_directories(root / "units");
    std::filesystem::create_directories(root / "elsewhere");
    write(root / "elsewhere" / "a.json", R"({"modules": []})");
    write(root / "elsewhere" / "b.json", R"({"modules": []})");
    const auto link = root / "units" / "scenario.json";
    std::filesystem::create_symlink(root / "elsewhere" / "a.json", link);
    tessaro::gtk::UnitEvents events(link.string(), quiet, [this] { ++notifications; });
    run_loop(settle);

    write(root / "elsewhere" / "a.json", R"({"modules": [{}]})");
    expect_notified_after(0);

    // pointed elsewhere: a new link renamed over the old one
    std::filesystem::create_symlink("../elsewhere/b.json", root / "units" / "scenario.json.new");
    std::filesystem::rename(root / "units" / "scenario.json.new", link);
    expect_notified_after(notifications);
    write(root / "elsewhere" / "b.json", R"({"modules": [{}]})");
    expect_notified_after(notifications);
    // the former target is nothing to it now
    const int before = notifications;
    write(root / "elsewhere" / "a.json", R"({"modules": []})");
    run_loop(settle);
    EXPECT_EQ(notifications, before);
}

TEST_F(ScenarioWatchTest, AFolderThisUserMayNotReadIsSaidInOneLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto folder = root / "units";
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::none);
    const auto scenario = (folder / "scenario.json").string();
    // Run again in a process of its own, so that dropping the user there leaves this one be.
    EXPECT_EXIT(
        {
            // Root reads every folder: be someone else.
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
                std::_Exit(2);
            }
            tessaro::gtk::UnitEvents events(scenario, quiet, [] {});
            run_loop(settle);
            std::_Exit(0);
        },
        // One line, naming the file and the folder; the child runs in a folder of its own making.
        testing::ExitedWithCode(0),
        "^fenwir-tessaro: cannot watch /[^\n]*/units/scenario\\.json: /[^\n]*/units: [^\n]+\n$");
}

}  // namespace
