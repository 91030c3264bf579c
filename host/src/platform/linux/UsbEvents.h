#pragma once

#include <functional>

#include <gudev/gudev.h>

namespace tessaro::linux_events {

// Calls `changed` for every FrontPanel module (USB vendor 0x151f) added to or removed from the
// USB bus, as udev tells it. Its events come through the GLib main context that is the
// thread's default when it is made, which any toolkit's main loop on Linux can run.
class UsbEvents {
public:
    explicit UsbEvents(std::function<void()> changed);
    ~UsbEvents();
    UsbEvents(const UsbEvents&) = delete;
    UsbEvents& operator=(const UsbEvents&) = delete;

private:
    static void on_uevent(GUdevClient* client, const char* action, GUdevDevice* device, gpointer self);

    std::function<void()> changed_;
    GUdevClient* client_ = nullptr;
};

}  // namespace tessaro::linux_events
