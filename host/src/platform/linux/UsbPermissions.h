#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

// The parts of read_usb_permissions that read files, each under a folder the tests choose.
namespace tessaro {

// The udev rule file `name` in the first of udev's rule folders under `root` that holds it, as
// an absolute path below `root`; empty when none does.
std::string installed_udev_rule(const std::filesystem::path& root, std::string_view name);

// Whether `uid` is the active user of a seat, by logind's seat files in `seats_folder`
// (/run/systemd/seats): that user is the one a "uaccess" tag gives device nodes to.
bool active_at_a_seat(const std::filesystem::path& seats_folder, uid_t uid);

// Whether a POSIX access ACL, as the system.posix_acl_access attribute holds it, has an entry
// letting `uid` read and write.
bool acl_grants(std::string_view acl, uid_t uid);

}  // namespace tessaro
