// The bus reader against udev devices faked by umockdev (the test runs under umockdev-wrapper).
// Whether a device node can be opened is asked as another user in a child process: root may
// open anything.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <umockdev.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BusFacts.h"

namespace {

using tessaro::BusFacts;
using tessaro::UsbDevice;

constexpr uid_t nobody = 65534;

class UsbBusTest : public testing::Test {
protected:
    void SetUp() override
    {
        testbed_ = umockdev_testbed_new();
        gchar* root = umockdev_testbed_get_root_dir(testbed_);
        root_ = root;
        g_free(root);
        // Another user must be able to walk the fake /sys and /dev.
        ::chmod(root_.c_str(), 0755);
    }
    void TearDown() override { g_object_unref(testbed_); }

    static std::string sysfs_path(const std::string& name, int bus)
    {
        return "/sys/devices/pci0000:00/0000:00:14.0/usb" + std::to_string(bus) + "/" + name;
    }

    // A USB device with one interface below it, as the kernel lists them.
    void add_device(const std::string& name, const char* vendor, int bus, int number, mode_t mode,
                    const std::string& serial = "")
    {
        char node[32];
        std::snprintf(node, sizeof node, "bus/usb/%03d/%03d", bus, number);
        const std::string path = "/devices/pci0000:00/0000:00:14.0/usb" + std::to_string(bus) + "/" + name;
        const std::string record = "P: " + path + "\nN: " + node + "\nE: DEVNAME=/dev/" + node +
                                   "\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\nA: idVendor=" + vendor +
                                   "\nA: idProduct=0001\n" + (serial.empty() ? "" : "A: serial=" + serial + "\n") +
                                   "\n"
                                   "P: " +
                                   path + "/" + name + ":1.0\nE: DEVTYPE=usb_interface\nE: SUBSYSTEM=usb\n";
        GError* error = nullptr;
        ASSERT_TRUE(umockdev_testbed_add_from_string(testbed_, record.c_str(), &error))
            << (error ? error->message : "");
        for (auto dir = std::filesystem::path(root_) / "dev" / node; dir != root_; dir = dir.parent_path()) {
            ::chmod(dir.c_str(), dir.filename() == std::filesystem::path(node).filename() ? mode : 0755);
        }
        nodes_.push_back(std::string("/dev/") + node);
    }

    // The reader's answer as another, unprivileged user.
    static std::string facts_as_nobody()
    {
        int out[2];
        if (::pipe(out) != 0) return "pipe failed";
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(out[0]);
            std::string text = "cannot drop privileges";
            if (::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0) {
                text = describe(tessaro::read_usb_bus());
            }
            [[maybe_unused]] const auto written = ::write(out[1], text.data(), text.size());
            ::_exit(0);
        }
        ::close(out[1]);
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return text;
    }

    static std::string describe(const std::optional<BusFacts>& facts)
    {
        if (!facts) return "unreadable";
        std::string text = facts->source + ":";
        for (const UsbDevice& d : facts->devices) {
            text += " " + d.devnode + (d.accessible ? " rw" : " denied") + (d.serial.empty() ? "" : " " + d.serial);
        }
        return text;
    }

    UMockdevTestbed* testbed_ = nullptr;
    std::string root_;
    std::vector<std::string> nodes_;
};

TEST_F(UsbBusTest, NoDeviceOfTheVendorIsAnEmptyBus)
{
    add_device("1-1", "1d6b", 1, 2, 0666);  // a hub of another maker
    add_device("1-4", "151f", 1, 7, 0666);
    // The fake bus is the one read: the module shows, and is gone once unplugged.
    ASSERT_EQ(describe(tessaro::read_usb_bus()), "udev: /dev/bus/usb/001/007 rw");
    umockdev_testbed_remove_device(testbed_, sysfs_path("1-4", 1).c_str());
    EXPECT_EQ(describe(tessaro::read_usb_bus()), "udev:");
}

TEST_F(UsbBusTest, TellsWhichDevicesThisUserMayOpen)
{
    if (::geteuid() != 0) GTEST_SKIP() << "dropping to another user needs root";
    // The module's serial is its USB serial number, readable without opening the device.
    add_device("1-1", "151f", 1, 4, 0600, "1740000NOP");  // root's alone: no udev rule
    add_device("1-2", "1d6b", 1, 5, 0666);
    add_device("2-1", "151F", 2, 3, 0666, "1740000CBL");  // a rule gave everyone access
    EXPECT_EQ(facts_as_nobody(), "udev: /dev/bus/usb/001/004 denied 1740000NOP /dev/bus/usb/002/003 rw 1740000CBL");
    // Root may open both.
    const auto facts = tessaro::read_usb_bus();
    EXPECT_EQ(describe(facts), "udev: /dev/bus/usb/001/004 rw 1740000NOP /dev/bus/usb/002/003 rw 1740000CBL");
    // Whom each node is given to, which the advice tells a denied user.
    ASSERT_EQ(facts->devices.size(), 2u);
    EXPECT_EQ(facts->devices[0].mode, 0600u);
    EXPECT_EQ(facts->devices[1].mode, 0666u);
    EXPECT_EQ(facts->devices[0].group, "root");
}

}  // namespace
