/*
 * Takes one snapshot of the USB devices udev knows and keeps those of the configured vendor. For
 * each it records the device node, whether this process can open it, its serial number and,
 * through read_node, the permissions that explain the access. No client gives nullopt, while a bus
 * without matching devices gives facts with an empty list.
 */
#include "BusFacts.h"

#include <grp.h>
#include <gudev/gudev.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "SharedFacts.h"
#include "UsbPermissions.h"

namespace tessaro {
namespace {

bool of_module_vendor(GUdevDevice* device)
{
    const char* vendor = g_udev_device_get_sysfs_attr(device, "idVendor");
    if (vendor == nullptr) return false;
    char expected[8];
    // Sysfs writes the vendor as four hexadecimal digits, so the number is padded to match: 0x151f
    // becomes "151f".
    std::snprintf(expected, sizeof expected, "%04x", config::frontpanel_usb_vendor);
    return g_ascii_strcasecmp(vendor, expected) == 0;
}

// Whom the node at `device.devnode` is given to: the udev rule's work, or its absence.
void read_node(UsbDevice& device)
{
    struct stat node = {};
    if (device.devnode.empty() || ::stat(device.devnode.c_str(), &node) != 0) return;
    // Drops the file type and keeps the permission bits: 020664 for a character device becomes
    // 0664.
    device.mode = node.st_mode & 07777;
    const group* owner = ::getgrgid(node.st_gid);
    // A group without a name in the database is shown by its number.
    device.group = owner != nullptr ? owner->gr_name : std::to_string(node.st_gid);
    char acl[1024];
    // A node without an ACL, or with one larger than the buffer, gives -1 and counts as granting
    // nothing.
    const ssize_t size = ::getxattr(device.devnode.c_str(), "system.posix_acl_access", acl, sizeof acl);
    device.acl_grants_user = size > 0 && acl_grants({acl, static_cast<std::size_t>(size)}, ::geteuid());
}

}  // namespace

std::optional<BusFacts> read_usb_bus()
{
    const char* const subsystems[] = {"usb", nullptr};
    GUdevClient* client = g_udev_client_new(subsystems);
    if (client == nullptr) return std::nullopt;

    BusFacts facts{"udev", {}};
    GList* devices = g_udev_client_query_by_subsystem(client, "usb");
    for (GList* item = devices; item != nullptr; item = item->next) {
        auto* device = G_UDEV_DEVICE(item->data);
        // Interfaces share the subsystem and the vendor attribute of their device: count devices only.
        if (g_strcmp0(g_udev_device_get_devtype(device), "usb_device") == 0 && of_module_vendor(device)) {
            const char* node = g_udev_device_get_device_file(device);
            const bool accessible = node != nullptr && ::access(node, R_OK | W_OK) == 0;
            // The USB serial number the module reports, in sysfs for every user to read.
            const char* serial = g_udev_device_get_sysfs_attr(device, "serial");
            if (serial == nullptr) serial = g_udev_device_get_property(device, "ID_SERIAL_SHORT");
            // A device without a node gets an empty path, at which read_node returns before
            // setting anything.
            UsbDevice found{node != nullptr ? node : "", accessible, serial != nullptr ? serial : ""};
            read_node(found);
            facts.devices.push_back(std::move(found));
        }
    }
    // The list holds a reference to each device, so the devices are released along with it.
    g_list_free_full(devices, g_object_unref);
    g_object_unref(client);
    return facts;
}

}  // namespace tessaro
