#include "navro/NAVRO.h"

#include <chrono>
#include <optional>
#include <thread>

#include "navro/StepError.h"
#include "navro/report.h"

namespace navro {
namespace {

constexpr unsigned int mcu_status = 0x22;  // 0: idle
constexpr unsigned int config_address = 0x31;
constexpr unsigned int serial_address = 0x32;
constexpr std::chrono::nanoseconds poll_interval{50'000'000};

}  // namespace

NAVRO::NAVRO(std::unique_ptr<Device> device) : device_(std::move(device))
{
    const auto t0 = std::chrono::steady_clock::now();
    for (;;) {
        // A failed refresh is not acted on: the poll reads the snapshot there is and goes on.
        // The result is kept only to tell a unit that stopped answering from a busy MCU.
        const std::int32_t refreshed = device_->read_registers();
        if (device_->get_register(mcu_status) == 0) break;
        std::this_thread::sleep_for(poll_interval);
        if (std::chrono::steady_clock::now() - t0 > mcu_idle_limit) {
            throw StepError(Step::mcu_wait, "MCU is not idle",
                            refreshed == 0 ? std::nullopt : std::optional<int>(refreshed));
        }
    }
    device_->read_registers();
    serial_word_ = device_->get_register(serial_address);
    config_word_ = device_->get_register(config_address);
}

NAVRO::~NAVRO()
{
    device_.reset();
}

}  // namespace navro
