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
#include "TestLock.h"
#include "navro/inventory.h"

namespace {

// Whether this process holds a flock on `file`, as /proc/locks tells: "1: FLOCK  ADVISORY  WRITE
// <pid> <major>:<minor>:<inode> 0 EOF". Other processes' holds do not count.
bool held_here(const std::string& file)
{
    struct stat status = {};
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
    const tessaro::LockRequest request = testlock::lock_request();
    const std::string place = request.place.name;
    ASSERT_FALSE(held_here(place));

    simtest::Scenario scenario(R"({"modules": [{"serial": "1740000JOK"}, {"serial": "2040000ABC", "opens": false}]})");
    simtest::TempDir folder;
    folder.write(navro::fpga_file_name, "bits");
    bool while_settling = true;
    int modules_seen_held = 0;
    const navro::InventoryReport report =
        tessaro::take_inventory(
            folder.path().string(), [&] { while_settling = held_here(place); },
            [&](const navro::Progress&) { modules_seen_held += held_here(place) ? 1 : 0; }, request)
            .report;

    EXPECT_EQ(report.records.size(), 2u);
    EXPECT_FALSE(while_settling);
    EXPECT_EQ(modules_seen_held, 2);
    EXPECT_FALSE(held_here(place)) << "released once the inventory ends";
}

}  // namespace

namespace {

// A lock that cannot be taken is never replaced by another or by none: nothing is enumerated.
// Whether nothing is there or something else is, which the advice tells apart.
TEST(InventoryLockHold, NothingIsEnumeratedWithoutIt)
{
    simtest::Scenario scenario(R"({"modules": [{"serial": "1740000JOK"}]})");
    simtest::TempDir folder;
    folder.write(navro::fpga_file_name, "bits");
    const std::string missing = (folder.path() / "missing.lock").string();
    const std::string planted = (folder.path() / "planted.lock").string();
    std::filesystem::create_directory(planted);
    for (const auto& [place, is_missing] : {std::pair{missing, true}, std::pair{planted, false}}) {
        const tessaro::TakenInventory taken =
            tessaro::take_inventory(folder.path().string(), [] {}, {}, {{place, true}, std::nullopt, {}});
        EXPECT_EQ(taken.lock.state, tessaro::InventoryLockOutcome::State::refused) << place;
        EXPECT_EQ(taken.lock.missing, is_missing) << place;
        EXPECT_EQ(taken.lock.problem.rfind(place + ": ", 0), 0u) << taken.lock.problem;
        EXPECT_TRUE(taken.report.records.empty()) << place;
    }
}

}  // namespace
