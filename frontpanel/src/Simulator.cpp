/*
 * Answers the FrontPanel calls from the modules of the scenario. A handle is the address of an
 * Object owned by objects_; calls on it look it up under mutex_, and an unknown one yields an
 * error, a neutral value or no action. device_count stores the listing that the model and serial
 * calls read. open_by_serial copies a module into the object, configure_fpga marks it loaded, and
 * only then can update_wire_outs fill the snapshot that wire_out reads. Scenario files are read
 * and delays slept with the mutex released.
 */
#include "Simulator.h"

#include "CallerPath.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fpsim {
namespace {

// While the simulated MCU is busy, update_wire_outs puts 1 here in place of the scenario's value.
constexpr unsigned int mcu_status_address = 0x22;

// width is a minimum: hex(5, 8) gives 0x00000005. A negative address cast to 32 bits shows all
// eight digits, so -1 is logged as 0xFFFFFFFF. The longest text, ten characters, fits the buffer.
std::string hex(std::uint32_t value, int width = 2)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", width, value);
    return text;
}

// Call it with mutex_ released; otherwise one slow module would hold up the calls of every thread.
void sleep_ms(int ms)
{
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool in_range(int address, int first, int last)
{
    return address >= first && address <= last;
}

// Whether a call that reaches the unit finds it: not when none is open, nor once a module that is
// unplugged while open has gone. The object still holds it, as FrontPanel's would, and each such
// call fails until it is closed.
bool reachable(const okFrontPanelHandle& o)
{
    if (!o.module) return false;
    // The clock starts at the FPGA load, so a module without a loaded design is not unplugged.
    // With 500, calls succeed for less than 500 ms after loaded_at; with 0 the module is gone as
    // soon as it is loaded.
    const int unplug_ms = o.module->unplug_ms;
    return unplug_ms < 0 || !o.loaded ||
           okFrontPanelHandle::Clock::now() - o.loaded_at < std::chrono::milliseconds(unplug_ms);
}

}  // namespace

Simulator& Simulator::instance()
{
    // Built on the first call; the language makes that safe when several threads arrive together.
    static Simulator simulator;
    return simulator;
}

// The handle is only compared with the keys and not dereferenced, so one already destroyed does
// not lead to a read of freed memory. The caller must hold mutex_ and keep it for as long as it
// uses the result.
Simulator::Object* Simulator::find(Handle h)
{
    const auto it = objects_.find(h);
    return it == objects_.end() ? nullptr : it->second.get();
}

#ifdef FPSIM_CALL_LOG
void Simulator::log(const Object& o, const std::string& call)
{
    constexpr std::size_t kept_calls = 10000;
    // Drops the oldest line first, so the log holds at most kept_calls lines.
    if (log_.size() == kept_calls) log_.pop_front();
    log_.push_back(std::to_string(o.id) + " " + call);
}
#endif

// Does nothing on an object without a module, so open_modules_ falls exactly once for each module
// opened. The listing and both wire arrays stay. The caller holds mutex_.
void Simulator::close(Object& o)
{
    if (!o.module) return;
    o.module.reset();
    o.loaded = false;
    --open_modules_;
}

Simulator::Handle Simulator::construct()
{
    auto object = std::make_unique<Object>();
    std::lock_guard lock(mutex_);
    // Ids count up and are not reused, whereas the address of a destroyed object can come back;
    // the log therefore names objects by id.
    object->id = next_id_++;
    log(*object, "okFrontPanel_Construct()");
    // Taken before the move below, which leaves object null.
    Handle h = object.get();
    objects_.emplace(h, std::move(object));
    return h;
}

void Simulator::destruct(Handle h)
{
    std::lock_guard lock(mutex_);
    Object* o = find(h);
    if (o == nullptr) return;
    log(*o, "okFrontPanel_Destruct()");
    // Must come before the erase, or a module still open would stay counted in open_modules_.
    close(*o);
    objects_.erase(h);
}

int Simulator::device_count(Handle h)
{
    Scenario scenario = load_scenario();
    std::lock_guard lock(mutex_);
    Object* o = find(h);
    if (o == nullptr) return ok_InvalidParameter;
    log(*o, "okFrontPanel_GetDeviceCount()");
    o->listed = std::move(scenario.modules);
    // The size comes from o->listed because scenario.modules has been moved from. With
    // device_count 5 and two modules this returns 5, and indices 2 to 4 then give an unknown model
    // and an empty serial.
    return scenario.device_count.value_or(static_cast<int>(o->listed.size()));
}

ok_BoardModel Simulator::device_list_model(Handle h, int index)
{
    std::lock_guard lock(mutex_);
    Object* o = find(h);
    if (o == nullptr) return ok_brdUnknown;
    log(*o, "okFrontPanel_GetDeviceListModel(" + std::to_string(index) + ")");
    if (index < 0 || static_cast<std::size_t>(index) >= o->listed.size()) return ok_brdUnknown;
    return static_cast<ok_BoardModel>(o->listed[static_cast<std::size_t>(index)].model);
}

void Simulator::device_list_serial(Handle h, int index, char* buffer)
{
    std::lock_guard lock(mutex_);
    Object* o = find(h);
    if (o == nullptr || buffer == nullptr) return;
    log(*o, "okFrontPanel_GetDeviceListSerial(" + std::to_string(index) + ")");
    std::string serial;
    if (index >= 0 && static_cast<std::size_t>(index) < o->listed.size()) {
        serial = o->listed[static_cast<std::size_t>(index)].serial;
    }
    // An index outside the listing leaves serial empty, so the buffer still receives a terminator.
    // Longer text is cut to leave room for it.
    const std::size_t n = std::min<std::size_t>(serial.size(), OK_MAX_SERIALNUMBER_LENGTH - 1);
    std::memcpy(buffer, serial.data(), n);
    buffer[n] = '\0';
}

ok_ErrorCode Simulator::open_by_serial(Handle h, const char* serial)
{
    // A null serial counts as empty, and the search below lets an empty one match no module, not
    // even one whose own serial is empty.
    const std::string wanted = serial == nullptr ? "" : serial;
    // Units can come and go between enumerations; look at what is attached now.
    const Scenario scenario = load_scenario();
    const auto attached = std::find_if(scenario.modules.begin(), scenario.modules.end(),
                                       [&](const ModuleSpec& m) { return !wanted.empty() && m.serial == wanted; });
    // A module that refuses to open takes its delay too; an unknown serial fails at once.
    if (attached != scenario.modules.end()) sleep_ms(attached->open_ms);

    std::lock_guard lock(mutex_);
    // Looked up only after the sleep, since another thread may have destroyed the object
    // meanwhile.
    Object* o = find(h);
    if (o == nullptr) return ok_InvalidParameter;
    log(*o, "okFrontPanel_OpenBySerial(" + wanted + ")");
    // Whatever the object held is given up first, even when the new open then fails.
    close(*o);
    if (attached == scenario.modules.end() || !attached->opens || !attached->accessible) return ok_Failed;

    // A second object holding the same serial is only recorded: the open still succeeds, and the
    // flag stays set until reset_counters.
    for (const auto& [other_handle, other] : objects_) {
        if (other.get() != o && other->module && other->module->serial == wanted) double_open_seen_ = true;
    }
    // A copy, so later edits of the scenario file do not change a module that is already open.
    o->module = *attached;
    o->loaded = false;
    o->wire_ins.fill(0);
    o->wire_outs.fill(0);
    ++open_modules_;
    peak_open_modules_ = std::max(peak_open_modules_, open_modules_);
    return ok_NoError;
}

ok_ErrorCode Simulator::reset_fpga(Handle h)
{
    std::lock_guard lock(mutex_);
    Object* o = find(h);
    if (o == nullptr) return ok_InvalidParameter;
    log(*o, "okFrontPanel_ResetFPGA()");
    // Changes nothing in the object: a loaded design stays loaded and the wires keep their values.
    return o->module ? ok_NoError : ok_DeviceNotOpen;
}

ok_ErrorCode Simulator::configure_fpga(Handle h, const char* path)
{
    const std::string file = path == nullptr ? "" : path;
    int delay = 0;
    {
        std::lock_guard lock(mutex_);
        Object* o = find(h);
        if (o == nullptr) return ok_InvalidParameter;
        log(*o, "okFrontPanel_ConfigureFPGA(" + file + ")");
        if (!o->module) return ok_DeviceNotOpen;
        // The old design is gone as soon as a load starts. If the load then fails, the object
        // stays unloaded.
        o->loaded = false;
        delay = o->module->configure_ms;
    }
    sleep_ms(delay);

    const std::filesystem::path file_path = caller_path(path);
    std::error_code error;
    const bool exists = std::filesystem::exists(file_path, error);
    // Only opening it tells whether this process may read it (modes, ACLs, root or not).
    const bool readable = exists && std::ifstream(file_path, std::ios::binary).is_open();
    const bool usable =
        std::filesystem::is_regular_file(file_path, error) && std::filesystem::file_size(file_path, error) > 0;

    std::lock_guard lock(mutex_);
    // The mutex was released for the delay and the file checks, so the object may have been
    // destroyed or its module closed; both are looked up again.
    Object* o = find(h);
    if (o == nullptr) return ok_InvalidParameter;
    if (!o->module) return ok_DeviceNotOpen;
    if (!exists || !readable) return ok_FileError;
    // An empty file ends here. The contents are not examined, so any regular file with at least
    // one byte passes.
    if (!usable) return ok_InvalidBitstream;
    // The scripted result counts only once the file has passed, so file errors come first.
    if (o->module->configure_result != ok_NoError) return static_cast<ok_ErrorCode>(o->module->configure_result);
    o->loaded = true;
    // mcu_busy_ms and unplug_ms are both measured from this moment.
    o->loaded_at = Clock::now();
    return ok_NoError;
}

int Simulator::is_frontpanel_enabled(Handle h)
{
    std::lock_guard lock(mutex_);
    Object* o = find(h);
    if (o == nullptr) return 0;
    log(*o, "okFrontPanel_IsFrontPanelEnabled()");
    return o->module && o->loaded && o->module->frontpanel_enabled ? 1 : 0;
}

ok_ErrorCode Simulator::set_wire_in(Handle h, int address, std::uint32_t value, std::uint32_t mask)
{
    std::lock_guard lock(mutex_);
    Object* o = find(h);
    if (o == nullptr) return ok_InvalidParameter;
    log(*o, "okFrontPanel_SetWireInValue(" + hex(static_cast<std::uint32_t>(address)) + "," + hex(value, 8) + "," +
                hex(mask, 8) + ")");
    if (!o->module) return ok_DeviceNotOpen;
    if (!in_range(address, 0x00, 0x1F)) return ok_InvalidEndpoint;
    auto& staged = o->wire_ins[static_cast<std::size_t>(address)];
    // Only bits set in mask change: with 0x000000FF staged, value 0x1200 and mask 0xFF00 give
    // 0x000012FF.
    staged = (staged & ~mask) | (value & mask);
    return ok_NoError;
}

// Staged values are not cleared by a transfer, so the next one delivers them again. The call is
// logged even when the module cannot be reached, for example as 0x00=0x00000001,0x03=0x0000FF00.
ok_ErrorCode Simulator::update_wire_ins(Handle h)
{
    std::lock_guard lock(mutex_);
    Object* o = find(h);
    if (o == nullptr) return ok_InvalidParameter;
    // The log shows what one transfer delivers: every non-zero wire-in.
    std::string delivered;
    for (std::size_t a = 0; a < o->wire_ins.size(); ++a) {
        if (o->wire_ins[a] == 0) continue;
        if (!delivered.empty()) delivered += ",";
        delivered += hex(static_cast<std::uint32_t>(a)) + "=" + hex(o->wire_ins[a], 8);
    }
    log(*o, "okFrontPanel_UpdateWireIns(" + delivered + ")");
    return reachable(*o) ? ok_NoError : ok_DeviceNotOpen;
}

ok_ErrorCode Simulator::update_wire_outs(Handle h)
{
    std::lock_guard lock(mutex_);
    Object* o = find(h);
    if (o == nullptr) return ok_InvalidParameter;
    log(*o, "okFrontPanel_UpdateWireOuts()");
    if (!reachable(*o)) return ok_DeviceNotOpen;  // the snapshot stays as it was
    if (!o->loaded) return ok_Failed;             // no design to answer
    // Cleared first, so addresses the scenario does not mention read as zero.
    o->wire_outs.fill(0);
    for (const auto& [address, value] : o->module->wire_outs) o->wire_outs[address - 0x20] = value;
    const int busy_ms = o->module->mcu_busy_ms;
    // With 150, a snapshot taken 100 ms after the load shows busy and one taken at 150 ms does
    // not. The state is fixed in the snapshot, so a caller that polls must call this again before
    // each wire_out.
    const bool busy = busy_ms < 0 || Clock::now() - o->loaded_at < std::chrono::milliseconds(busy_ms);
    if (busy) o->wire_outs[mcu_status_address - 0x20] = 1;
    return ok_NoError;
}

std::uint32_t Simulator::wire_out(Handle h, int address)
{
    std::lock_guard lock(mutex_);
    Object* o = find(h);
    if (o == nullptr) return 0;
    log(*o, "okFrontPanel_GetWireOutValue(" + hex(static_cast<std::uint32_t>(address)) + ")");
    if (!in_range(address, 0x20, 0x3F)) return 0;
    // Reads the last snapshot without asking for an open module, so values survive a close until
    // the next successful open clears them. Zero may also mean an unknown handle or a bad address.
    return o->wire_outs[static_cast<std::size_t>(address - 0x20)];
}

ok_ErrorCode Simulator::activate_trigger_in(Handle h, int address, int bit)
{
    std::lock_guard lock(mutex_);
    Object* o = find(h);
    if (o == nullptr) return ok_InvalidParameter;
    log(*o,
        "okFrontPanel_ActivateTriggerIn(" + hex(static_cast<std::uint32_t>(address)) + "," + std::to_string(bit) + ")");
    // The checks decide the result; an accepted trigger has no effect besides its log line.
    if (!reachable(*o)) return ok_DeviceNotOpen;
    if (!in_range(address, 0x40, 0x5F)) return ok_InvalidEndpoint;
    if (bit < 0 || bit > 31) return ok_InvalidParameter;
    return ok_NoError;
}

// Serves all four pipe calls. The return value is either the full length or an error code, and
// there are no partial transfers. source is used for pipe-ins and target for pipe-outs; the
// wrappers pass null for the other.
long Simulator::pipe(Handle h, bool in, int address, std::optional<int> block_size, long length,
                     const unsigned char* source, unsigned char* target)
{
    std::lock_guard lock(mutex_);
    Object* o = find(h);
    if (o == nullptr) return ok_InvalidParameter;
    std::string call = in ? (block_size ? "okFrontPanel_WriteToBlockPipeIn(" : "okFrontPanel_WriteToPipeIn(")
                          : (block_size ? "okFrontPanel_ReadFromBlockPipeOut(" : "okFrontPanel_ReadFromPipeOut(");
    call += hex(static_cast<std::uint32_t>(address)) + ",";
    if (block_size) call += std::to_string(*block_size) + ",";
    log(*o, call + std::to_string(length) + ")");

    if (!reachable(*o)) return ok_DeviceNotOpen;
    if (!in_range(address, in ? 0x80 : 0xA0, in ? 0x9F : 0xBF)) return ok_InvalidEndpoint;
    // A null buffer is accepted when length is 0.
    if (length < 0 || (length > 0 && (in ? source == nullptr : target == nullptr))) return ok_InvalidParameter;
    // The sign is tested first, so the remainder never divides by zero. With blocks of 256, a
    // length of 1024 passes and 1000 fails.
    if (block_size && (*block_size <= 0 || length % *block_size != 0)) return ok_InvalidBlockSize;
    // Pipe-outs stream a counting pattern; pipe-ins swallow their bytes.
    if (!in) {
        // The cast keeps the low byte, so the pattern restarts every 256 bytes: target[255] is 255
        // and target[256] is 0.
        for (long i = 0; i < length; ++i) target[i] = static_cast<unsigned char>(i);
    }
    return length;
}

long Simulator::write_pipe(Handle h, int address, std::optional<int> block_size, long length, const unsigned char* data)
{
    return pipe(h, true, address, block_size, length, data, nullptr);
}

long Simulator::read_pipe(Handle h, int address, std::optional<int> block_size, long length, unsigned char* data)
{
    return pipe(h, false, address, block_size, length, nullptr, data);
}

int Simulator::usb_access(int* accessible, int size)
{
    // Every module is a USB device, whatever its model and whatever the count call claims.
    const Scenario scenario = load_scenario();
    // The full count is returned even when fewer entries fit: four modules and size 2 fill two
    // entries and return 4. A null array just asks for the count.
    const auto count = static_cast<int>(scenario.modules.size());
    for (int i = 0; i < count && i < size && accessible != nullptr; ++i) {
        accessible[i] = scenario.modules[static_cast<std::size_t>(i)].accessible ? 1 : 0;
    }
    return count;
}

int Simulator::usb_serial(int index, char* serial)
{
    const Scenario scenario = load_scenario();
    // On -1 the buffer is left untouched.
    if (serial == nullptr || index < 0 || index >= static_cast<int>(scenario.modules.size())) return -1;
    const std::string& text = scenario.modules[static_cast<std::size_t>(index)].serial;
    const std::size_t length = std::min<std::size_t>(text.size(), OK_MAX_SERIALNUMBER_LENGTH - 1);
    // copy writes no terminator, so the next line adds it.
    text.copy(serial, length);
    serial[length] = '\0';
    return 0;
}

int Simulator::live_objects()
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(objects_.size());
}

int Simulator::open_modules()
{
    std::lock_guard lock(mutex_);
    return open_modules_;
}

int Simulator::peak_open_modules()
{
    std::lock_guard lock(mutex_);
    return peak_open_modules_;
}

bool Simulator::double_open_seen()
{
    std::lock_guard lock(mutex_);
    return double_open_seen_;
}

void Simulator::reset_counters()
{
    std::lock_guard lock(mutex_);
    // Restarts from the modules open now, not from zero, so the peak is never below the current
    // count.
    peak_open_modules_ = open_modules_;
    double_open_seen_ = false;
#ifdef FPSIM_CALL_LOG
    log_.clear();
#endif
}

#ifdef FPSIM_CALL_LOG
std::string Simulator::call_log()
{
    std::lock_guard lock(mutex_);
    std::string text;
    // Oldest call first, one per line, each led by the object's id, as in "3
    // okFrontPanel_ResetFPGA()".
    for (const auto& line : log_) text += line + "\n";
    return text;
}
#endif

}  // namespace fpsim
