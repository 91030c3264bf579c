// Many inventories in one process: nothing of FrontPanel stays alive, resident memory stays
// flat and no thread is left behind. TESSARO_SOAK_INVENTORIES sets the count (`make soak`
// runs a longer one).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "SimFixtures.h"
#include "navro/detail/inventory.h"
#include "navro/inventory.h"
#include "okFrontPanelSim.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Given a value in both branches, so that a plain `if` can test it and the memory check is
// compiled in either build.
#define TESSARO_SANITIZED 1
#else
#define TESSARO_SANITIZED 0
#endif

namespace {

using namespace std::chrono_literals;

// Resident memory of this process in KiB, or -1 when the status file has no such line. std::stol
// skips the blanks after the label and stops at the unit.
long resident_kib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// The kernel keeps one directory here per live thread, the calling one included.
long threads()
{
    long n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

int inventories()
{
    const char* text = std::getenv("TESSARO_SOAK_INVENTORIES");
    return text ? std::atoi(text) : 1000;
}

TEST(Soak, ThousandsOfInventoriesLeaveNothingBehind)
{
    // Four modules but three units: the one of model 24 is left out, while the one that does not
    // open is kept with the type "Unknown".
    simtest::Scenario scenario(R"({"modules": [
        {"serial": "1740000JOK", "wire_outs": {"0x31": "0x08020100", "0x32": "0x1A2B3C4D"}},
        {"serial": "1812000XYZ", "opens": false},
        {"serial": "1723000ABC", "model": 24},
        {"serial": "1915000TIV", "wire_outs": {"0x31": "0x20080200", "0x32": "0x4D2F1"}}]})");
    simtest::TempDir resources;
    resources.write(navro::fpga_file_name, "stand-in design");

    const int count = inventories();
    // Lets first-use allocations settle before the baseline is taken. A count of 1000 gives 100, a
    // count of 20 gives 10, so the baseline falls inside the loop.
    const int warm_up = std::min(100, count / 2);
    const long threads_before = threads();
    long rss_after_warm_up = 0;
    for (int i = 0; i < count; ++i) {
        if (i == warm_up) rss_after_warm_up = resident_kib();
        okFrontPanelSim_Reset();  // also empties the simulator's call log
        const auto units = navro::detail::get_navro_info(resources.path().string(), 0ns);
        ASSERT_EQ(units.size(), 3u) << "inventory " << i;
        ASSERT_EQ(units[0].navro_serial, "1A2B3C4D");
        ASSERT_EQ(units[1].navro_type, "Unknown");
        ASSERT_EQ(units[2].navro_type, "NAVRO Tivra");
        ASSERT_EQ(okFrontPanelSim_LiveObjects(), 0) << "inventory " << i;
        ASSERT_EQ(okFrontPanelSim_OpenModules(), 0);
        // Modules are opened one at a time, never side by side.
        ASSERT_LE(okFrontPanelSim_PeakOpenModules(), 1);
        ASSERT_EQ(okFrontPanelSim_DoubleOpenSeen(), 0);
    }
    const long rss_end = resident_kib();
    std::cout << count << " inventories: resident " << rss_after_warm_up << " KiB after " << warm_up << ", " << rss_end
              << " KiB at the end; " << threads() << " threads before and after: " << threads_before << std::endl;

    EXPECT_EQ(threads(), threads_before);
    // The sanitizers keep freed memory in quarantine; their own leak checks stand in for this.
    if (!TESSARO_SANITIZED) {
        // With 1000 inventories, 900 follow the baseline, so a leak of 2 KiB in each would add
        // about 1800 KiB and fail.
        EXPECT_LE(rss_end - rss_after_warm_up, 1024) << "resident memory grew";
    }
}

}  // namespace
