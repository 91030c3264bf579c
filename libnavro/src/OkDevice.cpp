#include "navro/OkDevice.h"

#include <stdexcept>

#include "navro/StepError.h"
#include "okFrontPanel.h"

namespace {

bool is_navro(okFrontPanel_HANDLE h, int index)
{
    return static_cast<int>(okFrontPanel_GetDeviceListModel(h, index)) == OkDevice::navro_model;
}

std::string listed_serial(okFrontPanel_HANDLE h, int index)
{
    char buffer[OK_MAX_SERIALNUMBER_LENGTH] = {};
    okFrontPanel_GetDeviceListSerial(h, index, buffer);
    buffer[OK_MAX_SERIALNUMBER_LENGTH - 1] = '\0';
    return buffer;
}

}  // namespace

std::vector<OkDevice::Module> OkDevice::list_modules()
{
    std::vector<Module> modules;
    const auto panel = std::make_unique<OpalKellyLegacy::okCFrontPanel>();
    const okFrontPanel_HANDLE h = panel->h;
    const int count = okFrontPanel_GetDeviceCount(h);
    for (int i = 0; i < count; ++i) {
        const int model = static_cast<int>(okFrontPanel_GetDeviceListModel(h, i));
        modules.push_back({listed_serial(h, i), model});
    }
    return modules;
}

std::vector<std::string> OkDevice::list_devices()
{
    std::vector<std::string> serials;
    const auto panel = std::make_unique<OpalKellyLegacy::okCFrontPanel>();
    const okFrontPanel_HANDLE h = panel->h;
    const int count = okFrontPanel_GetDeviceCount(h);
    for (int i = 0; i < count; ++i) {
        if (is_navro(h, i)) serials.push_back(listed_serial(h, i));
    }
    return serials;
}

OkDevice::OkDevice(const std::string& fpga_path, const std::string& serial)
    : device_(std::make_unique<OpalKellyLegacy::okCFrontPanel>())
{
    const okFrontPanel_HANDLE h = device_->h;
    std::string chosen = serial;
    if (chosen.empty()) {
        const int count = okFrontPanel_GetDeviceCount(h);
        int index = 0;
        while (index < count && !is_navro(h, index)) ++index;
        if (index >= count) throw navro::StepError(navro::Step::open, "No device found.");
        chosen = listed_serial(h, index);
    }
    const int opened = static_cast<int>(okFrontPanel_OpenBySerial(h, chosen.c_str()));
    if (opened != ok_NoError) {
        throw navro::StepError(navro::Step::open, "Device could not be opened.  Is one connected?", opened);
    }
    configure_device(fpga_path);
}

OkDevice::~OkDevice()
{
    okFrontPanel_ResetFPGA(device_->h);
}

void OkDevice::configure_device(const std::string& fpga_path)
{
    const okFrontPanel_HANDLE h = device_->h;
    okFrontPanel_ResetFPGA(h);
    const int result = static_cast<int>(okFrontPanel_ConfigureFPGA(h, fpga_path.c_str()));
    if (result != ok_NoError) {
        throw navro::StepError(navro::Step::fpga_load,
                               "FPGA configuration failed with error : " + std::to_string(result), result);
    }
    if (okFrontPanel_IsFrontPanelEnabled(h) != 1) {
        throw navro::StepError(navro::Step::host_interface, "FrontPanel is not supported in this FPGA configuration.");
    }
}

std::int32_t OkDevice::set_register(unsigned int address, unsigned int value, unsigned int mask)
{
    return okFrontPanel_SetWireInValue(device_->h, static_cast<int>(address), value, mask);
}

std::int32_t OkDevice::set_register(unsigned int address, unsigned int value)
{
    return okFrontPanel_SetWireInValue(device_->h, static_cast<int>(address), value, 0xFFFFFFFFu);
}

std::int32_t OkDevice::send_registers()
{
    return okFrontPanel_UpdateWireIns(device_->h);
}

unsigned int OkDevice::get_register(unsigned int address)
{
    // A wire-out holds 32 bits; the SDK hands them back in an unsigned long.
    return static_cast<unsigned int>(okFrontPanel_GetWireOutValue(device_->h, static_cast<int>(address)));
}

std::int32_t OkDevice::read_registers()
{
    return okFrontPanel_UpdateWireOuts(device_->h);
}

std::int32_t OkDevice::trigger(unsigned int address, std::int32_t bit)
{
    return okFrontPanel_ActivateTriggerIn(device_->h, static_cast<int>(address), bit);
}

std::int64_t OkDevice::write(unsigned int address, std::uint64_t length, const unsigned char* data,
                             std::uint64_t block_size)
{
    const okFrontPanel_HANDLE h = device_->h;
    const auto ep = static_cast<int>(address);
    const auto n = static_cast<long>(length);
    // The SDK's pipe-in calls take non-const data, though they only read it.
    auto* bytes = const_cast<unsigned char*>(data);
    if (block_size < 2) return okFrontPanel_WriteToPipeIn(h, ep, n, bytes);
    return okFrontPanel_WriteToBlockPipeIn(h, ep, static_cast<std::int32_t>(block_size), n, bytes);
}

std::int64_t OkDevice::read(unsigned int address, std::uint64_t length, unsigned char* data, std::uint64_t block_size)
{
    const okFrontPanel_HANDLE h = device_->h;
    const auto ep = static_cast<int>(address);
    const auto n = static_cast<long>(length);
    if (block_size < 2) return okFrontPanel_ReadFromPipeOut(h, ep, n, data);
    return okFrontPanel_ReadFromBlockPipeOut(h, ep, static_cast<std::int32_t>(block_size), n, data);
}
