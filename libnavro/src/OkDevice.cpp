/*
 * Drives one FPGA module through the FrontPanel C calls, using the handle inside an okCFrontPanel
 * object that each instance owns. Construction chooses a serial, opens it, resets and configures
 * the FPGA, then checks for the host interface; a step that fails throws a StepError naming that
 * step. Register access has two halves: set_register and get_register work on values held by the
 * host, while send_registers and read_registers move those values to and from the FPGA. The two
 * listing functions enumerate through a short-lived FrontPanel object and open no module.
 */
#include "navro/OkDevice.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <optional>
#include <stdexcept>

#include "navro/StepError.h"
#include "okFrontPanel.h"

namespace {

#ifdef _WIN32
// Text of the wide string in code page `code_page`; nullopt when a character has no equivalent there.
std::optional<std::string> narrow(const std::wstring& wide, UINT code_page)
{
    BOOL lost = FALSE;
    BOOL* lost_flag = code_page == CP_UTF8 ? nullptr : &lost;
    // Without WC_NO_BEST_FIT_CHARS Windows may put in a look-alike character without setting the
    // lost flag, and the path would then name a different file. CP_UTF8 accepts neither this flag
    // nor the lost-character pointer, so both are left out for it.
    const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = static_cast<int>(wide.size());
    // This first call only measures. The length is passed explicitly, so size counts no terminator
    // and the string below has exactly the converted bytes.
    const int size = WideCharToMultiByte(code_page, flags, wide.data(), length, nullptr, 0, nullptr, lost_flag);
    if (size <= 0 || lost) return std::nullopt;
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(code_page, flags, wide.data(), length, out.data(), size, nullptr, lost_flag);
    if (lost) return std::nullopt;
    return out;
}

// A Windows FrontPanel library reads its char* paths in the ANSI code page; the program holds
// paths in UTF-8. A path the code page cannot spell goes by its short (8.3) name, which is plain
// ASCII, where the volume keeps short names.
std::string frontpanel_path(const std::string& utf8)
{
    // A zero length makes MultiByteToWideChar fail, so an empty path would otherwise be reported
    // as invalid UTF-8.
    if (utf8.empty()) return utf8;
    const int length = static_cast<int>(utf8.size());
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (size <= 0) {
        throw navro::StepError(navro::Step::fpga_load, "The FPGA file's path is not valid UTF-8: " + utf8);
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), size);
    if (auto ansi = narrow(wide, CP_ACP)) return *ansi;

    // With no buffer the call returns the size needed, terminator included. It returns 0 when the
    // file does not exist, so a missing file with an unspellable path ends in the throw below and
    // never reaches FrontPanel.
    const DWORD short_size = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (short_size > 0) {
        std::wstring short_path(short_size, L'\0');
        const DWORD written = GetShortPathNameW(wide.c_str(), short_path.data(), short_size);
        // On success the count excludes the terminator and is therefore below short_size. A larger
        // value means the buffer was too small; that case and a plain failure (0) both leave an
        // empty string.
        short_path.resize(written < short_size ? written : 0);
        if (!short_path.empty()) {
            if (auto ansi = narrow(short_path, CP_ACP)) return *ansi;
        }
    }
    throw navro::StepError(navro::Step::fpga_load,
                           "The FPGA file's path holds characters that this system's code page cannot spell, "
                           "and it has no short name to use instead: " +
                               utf8);
}
#else
// Elsewhere FrontPanel reads paths as the file system names them: bytes, UTF-8 here.
const std::string& frontpanel_path(const std::string& utf8)
{
    return utf8;
}
#endif

bool is_navro(okFrontPanel_HANDLE h, int index)
{
    return static_cast<int>(okFrontPanel_GetDeviceListModel(h, index)) == OkDevice::navro_model;
}

std::string listed_serial(okFrontPanel_HANDLE h, int index)
{
    char buffer[OK_MAX_SERIALNUMBER_LENGTH] = {};
    okFrontPanel_GetDeviceListSerial(h, index, buffer);
    // Forces a terminator, so building the std::string cannot run past the buffer however long the
    // serial was.
    buffer[OK_MAX_SERIALNUMBER_LENGTH - 1] = '\0';
    return buffer;
}

}  // namespace

// Lists every board with its model, in enumeration order. A zero or negative count skips the loop
// and gives an empty list.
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

// An empty serial selects the first module of navro_model. If a step below throws, device_ is
// still destroyed, but ~OkDevice does not run, because the object was never completed.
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
    // The reset needs the open handle; device_ is destroyed only after this body ends.
    okFrontPanel_ResetFPGA(device_->h);
}

void OkDevice::configure_device(const std::string& fpga_path)
{
    const okFrontPanel_HANDLE h = device_->h;
    okFrontPanel_ResetFPGA(h);
    // The temporary that frontpanel_path may return lives until the whole expression ends, so the
    // c_str pointer stays valid during the load.
    const int result = static_cast<int>(okFrontPanel_ConfigureFPGA(h, frontpanel_path(fpga_path).c_str()));
    if (result != ok_NoError) {
        throw navro::StepError(navro::Step::fpga_load,
                               "FPGA configuration failed with error : " + std::to_string(result), result);
    }
    // A design can load without error and still lack the host interface that the wires, triggers
    // and pipes depend on, so this is checked after the load.
    if (okFrontPanel_IsFrontPanelEnabled(h) != 1) {
        throw navro::StepError(navro::Step::host_interface, "FrontPanel is not supported in this FPGA configuration.");
    }
}

// Changes only the bits set in mask and keeps the rest of the stored value. Nothing reaches the
// FPGA until send_registers, so several changes can go out together.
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

// Returns the value from the last read_registers, not a live one; a polling loop has to refresh
// before each look.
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
    // Block sizes 0 and 1 select the plain pipe, larger ones the block pipe. Either way
    // FrontPanel's own result is passed on: the byte count, or a negative error code.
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
