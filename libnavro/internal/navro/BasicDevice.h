#pragma once

#include <cstdint>

namespace navro {

// Registers, triggers and pipes of one unit, on FrontPanel endpoint addresses:
// wire-ins 0x00-0x1F, wire-outs 0x20-0x3F, trigger-ins 0x40-0x5F,
// pipe-ins 0x80-0x9F, pipe-outs 0xA0-0xBF. Addresses are passed through unchecked.
// No operation throws: a status is 0 or a negative code, a count is the bytes
// moved or a negative code.
template <typename Address, typename Value>
class BasicDevice {
public:
    virtual ~BasicDevice() = default;

    // Stages a wire-in value: bits set in mask take value's bits. Sent by send_registers.
    virtual std::int32_t set_register(Address address, Value value, Value mask) = 0;
    virtual std::int32_t set_register(Address address, Value value) = 0;
    virtual std::int32_t send_registers() = 0;

    // Reads from the wire-out snapshot taken by the last read_registers.
    virtual Value get_register(Address address) = 0;
    virtual std::int32_t read_registers() = 0;

    virtual std::int32_t trigger(Address address, std::int32_t bit) = 0;

    // block_size 0 or 1: plain pipe transfer; 2 or more: block-throttled.
    virtual std::int64_t write(Address address, std::uint64_t length, const unsigned char* data,
                               std::uint64_t block_size) = 0;
    virtual std::int64_t read(Address address, std::uint64_t length, unsigned char* data, std::uint64_t block_size) = 0;

protected:
    BasicDevice() = default;
    BasicDevice(const BasicDevice&) = delete;
    BasicDevice& operator=(const BasicDevice&) = delete;
};

using Device = BasicDevice<unsigned int, unsigned int>;

}  // namespace navro
