#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Scenario.h"
#include "okFrontPanel.h"

// What a FrontPanel handle points to in the simulator: one object and the module it holds open.
struct okFrontPanelHandle {
    using Clock = std::chrono::steady_clock;

    int id = 0;
    std::vector<fpsim::ModuleSpec> listed;    // the last enumeration
    std::optional<fpsim::ModuleSpec> module;  // the open module
    bool loaded = false;                      // a design from a file runs in the FPGA
    Clock::time_point loaded_at;
    std::array<std::uint32_t, 0x20> wire_ins{};
    std::array<std::uint32_t, 0x20> wire_outs{};
};

namespace fpsim {

// The state behind every FrontPanel handle of the process. FrontPanel may be
// called from several threads, so all state sits behind one mutex; simulated
// delays sleep outside it.
class Simulator {
public:
    using Handle = okFrontPanel_HANDLE;

    static Simulator& instance();

    Handle construct();
    void destruct(Handle h);

    int device_count(Handle h);
    ok_BoardModel device_list_model(Handle h, int index);
    void device_list_serial(Handle h, int index, char* buffer);

    ok_ErrorCode open_by_serial(Handle h, const char* serial);
    ok_ErrorCode reset_fpga(Handle h);
    ok_ErrorCode configure_fpga(Handle h, const char* path);
    int is_frontpanel_enabled(Handle h);

    ok_ErrorCode set_wire_in(Handle h, int address, std::uint32_t value, std::uint32_t mask);
    ok_ErrorCode update_wire_ins(Handle h);
    ok_ErrorCode update_wire_outs(Handle h);
    std::uint32_t wire_out(Handle h, int address);
    ok_ErrorCode activate_trigger_in(Handle h, int address, int bit);

    // No block size: a plain transfer.
    long write_pipe(Handle h, int address, std::optional<int> block_size, long length, const unsigned char* data);
    long read_pipe(Handle h, int address, std::optional<int> block_size, long length, unsigned char* data);

    // The attached USB devices: their count, and in accessible (up to size) 1 for each this user may open.
    int usb_access(int* accessible, int size);
    // The serial of simulated USB device `index` into `serial` (OK_MAX_SERIALNUMBER_LENGTH
    // bytes): 0, or -1 when there is no such device.
    int usb_serial(int index, char* serial);

    int live_objects();
    int open_modules();
    int peak_open_modules();
    bool double_open_seen();
    void reset_counters();
#ifdef FPSIM_CALL_LOG
    std::string call_log();
#endif

private:
    using Clock = std::chrono::steady_clock;

    using Object = okFrontPanelHandle;

    Object* find(Handle h);
#ifdef FPSIM_CALL_LOG
    void log(const Object& o, const std::string& call);
#else
    // The call log is kept by test builds only.
    void log(const Object&, const std::string&) {}
#endif
    void close(Object& o);
    long pipe(Handle h, bool in, int address, std::optional<int> block_size, long length, const unsigned char* source,
              unsigned char* target);

    std::mutex mutex_;
    std::map<Handle, std::unique_ptr<Object>> objects_;
    int next_id_ = 1;
    int open_modules_ = 0;
    int peak_open_modules_ = 0;
    bool double_open_seen_ = false;
#ifdef FPSIM_CALL_LOG
    std::deque<std::string> log_;  // the most recent calls only, so a long run stays small
#endif
};

}  // namespace fpsim
