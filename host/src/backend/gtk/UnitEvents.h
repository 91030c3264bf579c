#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <glib.h>

#include "UnitWatch.h"
#include "linux/ScenarioWatch.h"
#include "linux/UsbEvents.h"

namespace tessaro::gtk {

// The main loop's side of units coming and going: the Linux platform's USB events and, when
// given one, the watch on the simulator's scenario file, gathered into one call of `notify` per
// burst, on GLib's main loop (the one gtk_main runs).
class UnitEvents {
public:
    UnitEvents(const std::string& scenario_file, std::chrono::milliseconds quiet, std::function<void()> notify);
    ~UnitEvents();
    UnitEvents(const UnitEvents&) = delete;
    UnitEvents& operator=(const UnitEvents&) = delete;

private:
    static gboolean on_quiet(gpointer self);
    void event();
    void arm(Burst::Clock::time_point due);

    std::function<void()> notify_;
    Burst burst_;
    guint timer_ = 0;
    linux_events::UsbEvents usb_;
    std::unique_ptr<linux_events::ScenarioWatch> scenario_;
};

}  // namespace tessaro::gtk
