#include "navro/NAVRO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <vector>

#include "navro/StepError.h"

namespace {

// What a fake device saw, kept outside it so the test can look after it is gone.
struct Probe {
    int destroyed = 0;
    int refreshes = 0;
    std::vector<unsigned int> reads;
};

struct LinkLost : std::exception {};

// Answers wire-out 0x22 from a list of statuses, one per snapshot (the last one
// repeats), and identity words that tell which snapshot they came from. A refresh whose
// result (from `results`, one per refresh, the last one repeating) is not 0 keeps the
// snapshot before it.
class FakeDevice : public navro::Device {
public:
    FakeDevice(Probe& probe, std::vector<std::uint32_t> statuses, int throw_at_refresh = 0,
               std::vector<std::int32_t> results = {0})
        : probe_(probe),
          statuses_(std::move(statuses)),
          throw_at_refresh_(throw_at_refresh),
          results_(std::move(results))
    {
    }
    ~FakeDevice() override { ++probe_.destroyed; }

    std::int32_t read_registers() override
    {
        if (++probe_.refreshes == throw_at_refresh_) throw LinkLost();
        const std::int32_t result = results_[std::min(results_.size(), std::size_t(probe_.refreshes)) - 1];
        if (result == 0) snapshot_ = probe_.refreshes;
        return result;
    }
    std::uint32_t get_register(unsigned int address) override
    {
        probe_.reads.push_back(address);
        const auto n = static_cast<std::uint32_t>(snapshot_);
        if (address == 0x22) return statuses_[std::min(statuses_.size(), std::max<std::size_t>(n, 1)) - 1];
        if (address == 0x32) return 0x5E000000u + n;
        if (address == 0x31) return 0xC0000000u + n;
        return 0xDEADu;
    }

    // Not used by the handle.
    std::int32_t set_register(unsigned int, unsigned int, unsigned int) override { return -1; }
    std::int32_t set_register(unsigned int, unsigned int) override { return -1; }
    std::int32_t send_registers() override { return -1; }
    std::int32_t trigger(unsigned int, std::int32_t) override { return -1; }
    std::int64_t write(unsigned int, std::uint64_t, const unsigned char*, std::uint64_t) override { return -1; }
    std::int64_t read(unsigned int, std::uint64_t, unsigned char*, std::uint64_t) override { return -1; }

private:
    Probe& probe_;
    std::vector<std::uint32_t> statuses_;
    int throw_at_refresh_;
    std::vector<std::int32_t> results_;
    int snapshot_ = 0;
};

TEST(NAVROTest, WaitsForIdleThenReadsIdentityFromAFreshSnapshot)
{
    const std::vector<std::vector<std::uint32_t>> cases = {
        {0},                            // idle at the first poll: no sleep
        {1, 0},                         // bit 0 alone is busy
        {0x80000000u, 0x00010000u, 0},  // so is any other single bit
    };
    for (const auto& statuses : cases) {
        SCOPED_TRACE(statuses.size());
        Probe probe;
        std::unique_ptr<navro::Device> device = std::make_unique<FakeDevice>(probe, statuses);
        {
            const navro::NAVRO unit(std::move(device));
            EXPECT_EQ(device, nullptr);

            const auto polls = static_cast<std::uint32_t>(statuses.size());
            EXPECT_EQ(probe.refreshes, static_cast<int>(polls) + 1);
            std::vector<unsigned int> expected_reads(polls, 0x22);
            expected_reads.insert(expected_reads.end(), {0x32, 0x31});
            EXPECT_EQ(probe.reads, expected_reads);
            // Both words come from the refresh after the idle poll.
            EXPECT_EQ(unit.serial_word(), 0x5E000000u + polls + 1);
            EXPECT_EQ(unit.config_word(), 0xC0000000u + polls + 1);
            EXPECT_EQ(probe.destroyed, 0);
        }
        EXPECT_EQ(probe.destroyed, 1);
    }
}

TEST(NAVROTest, GivesUpAfterMoreThanThreeSecondsWithTheDeviceDestroyed)
{
    Probe probe;
    std::unique_ptr<navro::Device> device = std::make_unique<FakeDevice>(probe, std::vector<std::uint32_t>{4});
    const auto start = std::chrono::steady_clock::now();
    try {
        navro::NAVRO unit(std::move(device));
        FAIL() << "constructed while the MCU stayed busy";
    } catch (const navro::StepError& e) {
        EXPECT_STREQ(e.what(), "MCU is not idle");
        EXPECT_EQ(e.step(), navro::Step::mcu_wait);
        EXPECT_EQ(e.frontpanel_code(), std::nullopt);  // every refresh worked: the MCU was busy
        EXPECT_EQ(probe.destroyed, 1);
    }
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(device, nullptr);
    // Polls 50 ms apart: about 60 in 3 s, never a busy loop.
    EXPECT_GE(probe.refreshes, 2);
    EXPECT_LE(probe.refreshes, 62);
    EXPECT_EQ(probe.reads, std::vector<unsigned int>(std::size_t(probe.refreshes), 0x22));
}

// A failed refresh is not acted on: the poll goes on over the snapshot before it for the full
// wait. When the wait runs out, the result of its last refresh says whether the unit was still
// answering.
TEST(NAVROTest, McuWaitThatRunsOutCarriesTheLastRefreshsFailure)
{
    const struct {
        const char* name;
        std::vector<std::int32_t> results;
        std::optional<int> code;
    } cases[] = {
        {"unplugged after two polls", {0, 0, -8}, -8},
        {"one failed refresh, then answering", {-5, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe;
        std::unique_ptr<navro::Device> device =
            std::make_unique<FakeDevice>(probe, std::vector<std::uint32_t>{1}, 0, c.results);
        const auto start = std::chrono::steady_clock::now();
        try {
            navro::NAVRO unit(std::move(device));
            ADD_FAILURE() << "constructed while the MCU stayed busy";
        } catch (const navro::StepError& e) {
            EXPECT_STREQ(e.what(), "MCU is not idle");
            EXPECT_EQ(e.frontpanel_code(), c.code);
        }
        EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_GT(probe.refreshes, 3);
        EXPECT_EQ(probe.destroyed, 1);
    }
}

// A refresh that fails before an idle status goes unnoticed: the identity comes from the
// snapshot there is.
TEST(NAVROTest, FailedIdentityRefreshGoesUnnoticed)
{
    Probe probe;
    std::unique_ptr<navro::Device> device =
        std::make_unique<FakeDevice>(probe, std::vector<std::uint32_t>{0}, 0, std::vector<std::int32_t>{0, -8});
    const navro::NAVRO unit(std::move(device));
    EXPECT_EQ(unit.serial_word(), 0x5E000001u);
    EXPECT_EQ(unit.config_word(), 0xC0000001u);
}

TEST(NAVROTest, DeviceExceptionsPassThroughWithTheDeviceDestroyed)
{
    for (const int throw_at : {1, 2}) {  // while polling, and at the identity refresh
        SCOPED_TRACE(throw_at);
        Probe probe;
        std::unique_ptr<navro::Device> device =
            std::make_unique<FakeDevice>(probe, std::vector<std::uint32_t>{0}, throw_at);
        EXPECT_THROW(navro::NAVRO unit(std::move(device)), LinkLost);
        EXPECT_EQ(device, nullptr);
        EXPECT_EQ(probe.destroyed, 1);
    }
}

}  // namespace
