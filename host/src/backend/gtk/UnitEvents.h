#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <gio/gio.h>
#include <gudev/gudev.h>

#include "UnitWatch.h"

namespace tessaro::gtk {

// Watches, on the GLib main loop, for FrontPanel modules added to or removed from the USB bus
// and, when given one, for changes of the simulator's scenario file; calls `notify` once per
// burst of such events, after the quiet time.
class UnitEvents {
public:
    UnitEvents(std::string scenario_file, std::chrono::milliseconds quiet, std::function<void()> notify);
    ~UnitEvents();
    UnitEvents(const UnitEvents&) = delete;
    UnitEvents& operator=(const UnitEvents&) = delete;

private:
    static void on_uevent(GUdevClient* client, const char* action, GUdevDevice* device, gpointer self);
    static void on_file_changed(GFileMonitor* monitor, GFile* file, GFile* other, GFileMonitorEvent type,
                                gpointer self);
    static gboolean on_quiet(gpointer self);
    void event();
    void arm(Burst::Clock::time_point due);

    std::function<void()> notify_;
    Burst burst_;
    std::string scenario_path_;
    GUdevClient* client_ = nullptr;
    GFileMonitor* monitor_ = nullptr;
    guint timer_ = 0;
};

}  // namespace tessaro::gtk
