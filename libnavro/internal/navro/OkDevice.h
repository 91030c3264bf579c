#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "navro/BasicDevice.h"

namespace OpalKellyLegacy {
class okCFrontPanel;
}

// One FrontPanel module, open and running the design from an FPGA file for as
// long as the object lives. The only code that talks to FrontPanel.
class OkDevice : public navro::BasicDevice<unsigned int, unsigned int> {
public:
    // Serials of the attached model-43 modules, in FrontPanel's order. Opens nothing.
    static std::vector<std::string> list_devices();

    // Every attached module with its board model code, in FrontPanel's order. Opens nothing.
    struct Module {
        std::string serial;
        int model = 0;
    };
    static std::vector<Module> list_modules();

    // FrontPanel's board model code of the XEM7310-A75 that every NAVRO unit is built on.
    static constexpr int navro_model = 43;

    // Opens the module with that serial (the first model-43 module when empty)
    // and loads the FPGA file. Throws std::runtime_error when either fails.
    OkDevice(const std::string& fpga_path, const std::string& serial);

    // Resets the FPGA design, then closes the module.
    ~OkDevice() override;

    // Resets the FPGA, loads the file and checks for FrontPanel's host interface.
    void configure_device(const std::string& fpga_path);

    std::int32_t set_register(unsigned int address, unsigned int value, unsigned int mask) override;
    std::int32_t set_register(unsigned int address, unsigned int value) override;
    std::int32_t send_registers() override;
    unsigned int get_register(unsigned int address) override;
    std::int32_t read_registers() override;
    std::int32_t trigger(unsigned int address, std::int32_t bit) override;
    std::int64_t write(unsigned int address, std::uint64_t length, const unsigned char* data,
                       std::uint64_t block_size) override;
    std::int64_t read(unsigned int address, std::uint64_t length, unsigned char* data,
                      std::uint64_t block_size) override;

private:
    std::unique_ptr<OpalKellyLegacy::okCFrontPanel> device_;
};
