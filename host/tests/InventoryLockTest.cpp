// The machine-wide inventory lock in a real inventory: held while modules are enumerated and
// brought up, not while the inventory waits to begin (the start-up inventory waits there for the
// page's first request, and another process's inventory may run meanwhile).
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Inventory.h"
#include "InventoryLock.h"
#include "SimFixtures.h"
#include "navro/inventory.h"

namespace {

// Whether this process holds a flock on `file`, as /proc/locks tells: "1: FLOCK  ADVISORY  WRITE
// <pid> <major>:<minor>:<inode> 0 EOF". Other processes' holds do not count.
bool held_here(const std::string& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, pid, device;
        fields >> number >> kind >> advisory >> mode >> pid >> device;
        if (kind != "FLOCK" || pid != std::to_string(::getpid())) continue;
        if (device.substr(device.rfind(':') + 1) == std::to_string(status.st_ino)) return true;
    }
    return false;
}

TEST(InventoryLockHold, HeldForEnumerationAndBringUpOnly)
{
    const std::string place = tessaro::InventoryLock().place();
    ASSERT_FALSE(place.empty());
    ASSERT_FALSE(held_here(place));

    simtest::Scenario scenario(R"({"modules": [{"serial": "1740000JOK"}, {"serial": "2040000ABC", "opens": false}]})");
    simtest::TempDir folder;
    folder.write(navro::fpga_file_name, "bits");
    bool while_settling = true;
    int modules_seen_held = 0;
    const navro::InventoryReport report = tessaro::take_inventory(
        folder.path().string(), [&] { while_settling = held_here(place); },
        [&](const navro::Progress&) { modules_seen_held += held_here(place) ? 1 : 0; });

    EXPECT_EQ(report.records.size(), 2u);
    EXPECT_FALSE(while_settling);
    EXPECT_EQ(modules_seen_held, 2);
    EXPECT_FALSE(held_here(place)) << "released once the inventory ends";
}

}  // namespace
