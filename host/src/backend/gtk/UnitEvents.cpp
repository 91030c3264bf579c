#include "UnitEvents.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "ErrorLine.h"

namespace tessaro::gtk {

namespace {

std::string_view text(const char* value)
{
    return value != nullptr ? value : "";
}

std::string path_of(GFile* file)
{
    if (file == nullptr) return {};
    std::unique_ptr<char, decltype(&g_free)> path(g_file_get_path(file), &g_free);
    return path ? path.get() : "";
}

}  // namespace

UnitEvents::UnitEvents(std::string scenario_file, std::chrono::milliseconds quiet, std::function<void()> notify)
    : notify_(std::move(notify)), burst_(quiet, unit_change_max_latency)
{
    // Whole USB devices only: a module's interfaces come with their own events.
    const char* const subsystems[] = {"usb/usb_device", nullptr};
    client_ = g_udev_client_new(subsystems);
    g_signal_connect(client_, "uevent", G_CALLBACK(on_uevent), this);

    if (!scenario_file.empty()) {
        // The folder, not the file: editors that save by writing a new file and renaming it
        // over the old one would leave a watch on the file itself looking at nothing.
        GFile* file = g_file_new_for_path(scenario_file.c_str());
        scenario_path_ = path_of(file);
        GFile* folder = g_file_get_parent(file);
        if (folder != nullptr) {
            GError* error = nullptr;
            monitor_ = g_file_monitor_directory(folder, G_FILE_MONITOR_WATCH_MOVES, nullptr, &error);
            if (monitor_ != nullptr) {
                g_signal_connect(monitor_, "changed", G_CALLBACK(on_file_changed), this);
            } else {
                write_error_line("cannot watch " + scenario_path_ + ": " + error->message);
                g_error_free(error);
            }
            g_object_unref(folder);
        }
        g_object_unref(file);
    }
}

UnitEvents::~UnitEvents()
{
    if (timer_ != 0) g_source_remove(timer_);
    if (monitor_ != nullptr) {
        g_signal_handlers_disconnect_by_data(monitor_, this);
        g_file_monitor_cancel(monitor_);
        g_object_unref(monitor_);
    }
    g_signal_handlers_disconnect_by_data(client_, this);
    g_object_unref(client_);
}

void UnitEvents::on_uevent(GUdevClient*, const char* action, GUdevDevice* device, gpointer self)
{
    const std::string_view name = text(action);
    // "bind", "unbind" and "change" come within the same plug-in; add and remove mark it.
    if (name != "add" && name != "remove") return;
    const auto vendor = usb_vendor(text(g_udev_device_get_property(device, "ID_VENDOR_ID")),
                                   text(g_udev_device_get_property(device, "PRODUCT")),
                                   name == "add" ? text(g_udev_device_get_sysfs_attr(device, "idVendor")) : "");
    if (vendor == frontpanel_usb_vendor) static_cast<UnitEvents*>(self)->event();
}

void UnitEvents::on_file_changed(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent type, gpointer self)
{
    auto* events = static_cast<UnitEvents*>(self);
    if (type == G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED || type == G_FILE_MONITOR_EVENT_PRE_UNMOUNT ||
        type == G_FILE_MONITOR_EVENT_UNMOUNTED) {
        return;
    }
    if (touches_file(path_of(file), path_of(other), events->scenario_path_)) events->event();
}

void UnitEvents::event()
{
    const auto due = burst_.note(Burst::Clock::now());
    if (timer_ == 0) arm(due);
}

void UnitEvents::arm(Burst::Clock::time_point due)
{
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Burst::Clock::now());
    timer_ =
        g_timeout_add(static_cast<guint>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)), on_quiet, this);
}

gboolean UnitEvents::on_quiet(gpointer self)
{
    auto* events = static_cast<UnitEvents*>(self);
    events->timer_ = 0;
    if (events->burst_.take_if_over(Burst::Clock::now())) {
        events->notify_();
    } else if (const auto due = events->burst_.due()) {
        // More came during the wait: wait out the rest of the quiet time.
        events->arm(*due);
    }
    return G_SOURCE_REMOVE;
}

}  // namespace tessaro::gtk
