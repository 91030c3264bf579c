// Runs under umockdev-wrapper: the USB bus, its devices and their uevents are umockdev's.
#include <gtest/gtest.h>
#include <umockdev.h>

#include <chrono>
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

}  // namespace
