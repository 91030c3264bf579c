#pragma once

#include <cstdint>
#include <memory>

#include "navro/BasicDevice.h"

namespace navro {

// One NAVRO unit whose MCU has reported idle and whose identity words were read.
// Sole owner of its device, which must already be open and configured.
class NAVRO {
public:
    // Takes the device over (the argument is empty afterwards, even when this
    // throws), polls wire-out 0x22 every 50 ms until it reads 0 and then reads
    // the identity. Throws std::runtime_error "MCU is not idle" when the MCU is
    // still busy after more than 3 s: a StepError that carries the status of the
    // last refresh when that failed. The device's own exceptions pass through.
    // Either way the device is destroyed before the exception leaves.
    explicit NAVRO(std::unique_ptr<Device> device);
    virtual ~NAVRO();

    NAVRO(const NAVRO&) = delete;
    NAVRO& operator=(const NAVRO&) = delete;

    std::uint32_t serial_word() const { return serial_word_; }  // wire-out 0x32
    std::uint32_t config_word() const { return config_word_; }  // wire-out 0x31

private:
    std::uint32_t serial_word_ = 0;
    std::uint32_t config_word_ = 0;
    std::unique_ptr<Device> device_;
};

}  // namespace navro
