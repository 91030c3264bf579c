// get_inventory_report, as the program calls it (its wait a sleep of settle_time), with units
// that take no time (no simulated FPGA load, an idle MCU), against a bare sleep as long as that
// wait: what is left is our own cost. Also the cadence
// of the MCU idle poll. Prints one JSON object for bench/run.py.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "navro/BasicDevice.h"
#include "navro/NAVRO.h"
#include "navro/inventory.h"
#include "okFrontPanelSim.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

namespace {

constexpr int runs = 5;

// Takes its own copy, so sorting leaves the caller's order alone. Five values give values[2]; four
// give the mean of values[1] and values[2]. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Builds a scenario with the given number of modules, serials BENCH0 upwards, all with zero
// configure and busy times. Wire-out 0x32 differs per module: i + 1.
nlohmann::json scenario(int units)
{
    nlohmann::json modules = nlohmann::json::array();
    for (int i = 0; i < units; ++i) {
        modules.push_back({{"serial", "BENCH" + std::to_string(i)},
                           {"configure_ms", 0},
                           {"mcu_busy_ms", 0},
                           {"wire_outs", {{"0x31", "0x08020100"}, {"0x32", i + 1}}}});
    }
    return {{"modules", modules}};
}

// A unit whose MCU reports busy for a number of polls; notes when each poll happens.
class PolledDevice : public navro::Device {
public:
    // polls is held by reference, so the caller's vector has to outlive the device.
    explicit PolledDevice(int busy_polls, std::vector<Clock::time_point>& polls)
        : busy_polls_(busy_polls), polls_(polls)
    {
    }
    int set_register(unsigned int, unsigned int, unsigned int) override { return 0; }
    int set_register(unsigned int, unsigned int) override { return 0; }
    int send_registers() override { return 0; }
    // Register 0x22 reads 1 while at most busy_polls_ reads have been made. With 40, reads 1 to 40
    // leave it busy and the 41st turns it to 0. Other registers always read 0.
    unsigned int get_register(unsigned int address) override
    {
        return address == 0x22 && static_cast<int>(polls_.size()) <= busy_polls_ ? 1u : 0u;
    }
    // Each call counts as one poll, and its time stamp is also what moves get_register towards
    // idle.
    int read_registers() override
    {
        polls_.push_back(Clock::now());
        return 0;
    }
    int trigger(unsigned int, int) override { return 0; }
    std::int64_t write(unsigned int, std::uint64_t, const unsigned char*, std::uint64_t) override { return 0; }
    std::int64_t read(unsigned int, std::uint64_t, unsigned char*, std::uint64_t) override { return 0; }

private:
    int busy_polls_;
    std::vector<Clock::time_point>& polls_;
};

}  // namespace

int main()
{
    // The process id in the name keeps simultaneous runs out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("tessaro-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "resources");
    std::ofstream(folder / "resources" / navro::fpga_file_name) << "stand-in design\n";
    const fs::path scenario_file = folder / "scenario.json";
    ::setenv("TESSARO_FRONTPANEL_SIM", scenario_file.c_str(), 1);

    nlohmann::json report;
    report["runs"] = runs;
    for (const int units : {1, 4, 16}) {
        // The temporary stream closes at the end of this statement, so the scenario is completely
        // on disk before the first report is requested; each round overwrites the previous one.
        std::ofstream(scenario_file) << scenario(units).dump();
        std::vector<double> walls;
        std::vector<double> sleeps;
        for (int run = 0; run < runs; ++run) {
            auto start = Clock::now();
            // The callback is the same sleep that is timed alone below. Both are measured in every
            // run, so changes in machine load tend to affect the two alike.
            const auto records = navro::get_inventory_report((folder / "resources").string(), [] {
                                     std::this_thread::sleep_for(navro::settle_time);
                                 }).records;
            walls.push_back(Seconds(Clock::now() - start).count());
            // Guards the figures: a report that found too few modules, or didn't identify the last
            // one, would be timed as if it had done the whole job.
            if (records.size() != static_cast<std::size_t>(units) || records.back().navro_type != "NAVRO Brisa") {
                std::cerr << "inventory_bench: unexpected inventory\n";
                return 1;
            }
            start = Clock::now();
            std::this_thread::sleep_for(navro::settle_time);
            sleeps.push_back(Seconds(Clock::now() - start).count());
        }
        // The difference of the medians is spread over the units: a wall of 0.308 s against a
        // sleep of 0.300 s with 4 units gives 2 ms per unit. It can come out slightly negative
        // through timer noise.
        report["inventory"].push_back({{"units", units},
                                       {"wall_s", median(walls)},
                                       {"sleep_s", median(sleeps)},
                                       {"over_sleep_ms_per_unit", (median(walls) - median(sleeps)) * 1000 / units}});
    }
    // Every report is finished by now, so a count other than zero means one of them kept a
    // FrontPanel object.
    if (okFrontPanelSim_LiveObjects() != 0) {
        std::cerr << "inventory_bench: FrontPanel objects left alive\n";
        return 1;
    }

    // Poll cadence: 40 busy polls, then idle.
    std::vector<Clock::time_point> polls;
    // The polling happens during construction, so polls is already filled on the next line. polls
    // is declared first and is therefore destroyed after the unit that writes to it.
    navro::NAVRO unit(std::make_unique<PolledDevice>(40, polls));
    std::vector<double> intervals;
    // The last read_registers is the identity snapshot, right after the idle poll.
    for (std::size_t i = 1; i + 1 < polls.size(); ++i) {
        intervals.push_back(std::chrono::duration<double, std::milli>(polls[i] - polls[i - 1]).count());
    }
    report["poll"] = {{"intervals", intervals.size()},
                      {"median_ms", median(intervals)},
                      {"min_ms", *std::min_element(intervals.begin(), intervals.end())},
                      {"max_ms", *std::max_element(intervals.begin(), intervals.end())}};

    fs::remove_all(folder);
    std::cout << report.dump(2) << std::endl;
    return 0;
}
