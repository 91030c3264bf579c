// get_navro_info against its floor (the 1 s wait plus every simulated FPGA load and MCU
// wait), and the cadence of the MCU idle poll. Prints one JSON object for bench/run.py.
//
// The simulated MCU busy time is a multiple of the 50 ms poll interval, so the poll's own
// granularity adds nothing to the floor; what is left above it is our overhead. A bare
// sleep as long as the floor is measured alongside as the reference.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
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
#include "navro/detail/inventory.h"
#include "navro/inventory.h"
#include "okFrontPanelSim.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

namespace {

constexpr int configure_ms = 20;
constexpr int mcu_busy_ms = 100;
constexpr int runs = 3;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

nlohmann::json scenario(int units)
{
    nlohmann::json modules = nlohmann::json::array();
    for (int i = 0; i < units; ++i) {
        modules.push_back({{"serial", "BENCH" + std::to_string(i)},
                           {"configure_ms", configure_ms},
                           {"mcu_busy_ms", mcu_busy_ms},
                           {"wire_outs", {{"0x31", "0x08020100"}, {"0x32", i + 1}}}});
    }
    return {{"modules", modules}};
}

// A unit whose MCU reports busy for a number of polls; notes when each poll happens.
class PolledDevice : public navro::Device {
public:
    explicit PolledDevice(int busy_polls, std::vector<Clock::time_point>& polls)
        : busy_polls_(busy_polls), polls_(polls) {}
    int set_register(unsigned int, unsigned int, unsigned int) override { return 0; }
    int set_register(unsigned int, unsigned int) override { return 0; }
    int send_registers() override { return 0; }
    unsigned int get_register(unsigned int address) override
    {
        return address == 0x22 && static_cast<int>(polls_.size()) <= busy_polls_ ? 1u : 0u;
    }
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
    const fs::path folder = fs::temp_directory_path() / ("tessaro-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "resources");
    std::ofstream(folder / "resources" / navro::fpga_file_name) << "stand-in design\n";
    const fs::path scenario_file = folder / "scenario.json";
    ::setenv("TESSARO_FRONTPANEL_SIM", scenario_file.c_str(), 1);

    nlohmann::json report;
    for (const int units : {1, 4, 16}) {
        std::ofstream(scenario_file) << scenario(units).dump();
        const auto floor = std::chrono::seconds(1) + std::chrono::milliseconds(units * (configure_ms + mcu_busy_ms));
        std::vector<double> walls;
        std::vector<double> references;
        for (int run = 0; run < runs; ++run) {
            auto start = Clock::now();
            const auto records = navro::get_navro_info((folder / "resources").string());
            walls.push_back(Seconds(Clock::now() - start).count());
            if (records.size() != static_cast<std::size_t>(units) || records.back().navro_type != "NAVRO Brisa") {
                std::cerr << "inventory_bench: unexpected inventory\n";
                return 1;
            }
            start = Clock::now();
            std::this_thread::sleep_for(floor);
            references.push_back(Seconds(Clock::now() - start).count());
        }
        const double floor_s = Seconds(floor).count();
        report["inventory"].push_back({{"units", units},
                                       {"floor_s", floor_s},
                                       {"wall_s", median(walls)},
                                       {"reference_sleep_s", median(references)},
                                       {"over_floor_ms_per_unit", (median(walls) - floor_s) * 1000 / units},
                                       {"over_reference_ms_per_unit",
                                        (median(walls) - median(references)) * 1000 / units}});
    }
    // The same 16 units with no simulated delay and no wait: what the code itself costs per
    // unit (library and simulator, which rereads its scenario file at every open).
    {
        nlohmann::json fast = scenario(16);
        for (auto& module : fast["modules"]) module["configure_ms"] = 0, module["mcu_busy_ms"] = 0;
        std::ofstream(scenario_file) << fast.dump();
        std::vector<double> walls;
        for (int run = 0; run < 20; ++run) {
            const auto start = Clock::now();
            navro::detail::get_navro_info((folder / "resources").string(), std::chrono::nanoseconds(0));
            walls.push_back(Seconds(Clock::now() - start).count());
        }
        report["no_delay_ms_per_unit"] = median(walls) * 1000 / 16;
    }
    if (okFrontPanelSim_LiveObjects() != 0) {
        std::cerr << "inventory_bench: FrontPanel objects left alive\n";
        return 1;
    }

    // Poll cadence: 40 busy polls, then idle.
    std::vector<Clock::time_point> polls;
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
