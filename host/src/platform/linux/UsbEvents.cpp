#include "linux/UsbEvents.h"

#include <string_view>

#include "SharedFacts.h"
#include "UnitWatch.h"

namespace tessaro::linux_events {

namespace {

std::string_view text(const char* value)
{
    return value != nullptr ? value : "";
}

}  // namespace

UsbEvents::UsbEvents(std::function<void()> changed) : changed_(std::move(changed))
{
    // Whole USB devices only: a module's interfaces come with their own events.
    const char* const subsystems[] = {"usb/usb_device", nullptr};
    client_ = g_udev_client_new(subsystems);
    g_signal_connect(client_, "uevent", G_CALLBACK(on_uevent), this);
}

UsbEvents::~UsbEvents()
{
    g_signal_handlers_disconnect_by_data(client_, this);
    g_object_unref(client_);
}

void UsbEvents::on_uevent(GUdevClient*, const char* action, GUdevDevice* device, gpointer self)
{
    const std::string_view name = text(action);
    // "bind", "unbind" and "change" come within the same plug-in; add and remove mark it.
    if (name != "add" && name != "remove") return;
    const auto vendor = usb_vendor(text(g_udev_device_get_property(device, "ID_VENDOR_ID")),
                                   text(g_udev_device_get_property(device, "PRODUCT")),
                                   name == "add" ? text(g_udev_device_get_sysfs_attr(device, "idVendor")) : "");
    if (vendor == config::frontpanel_usb_vendor) static_cast<UsbEvents*>(self)->changed_();
}

}  // namespace tessaro::linux_events
