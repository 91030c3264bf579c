/*
 * Gathers what decides whether the current user may open the USB device nodes: an installed udev
 * rule, an active seat, and membership of the access group. read_usb_permissions collects these
 * for the effective user, while acl_grants decodes the ACL of a single node for callers that have
 * read it.
 */
#include "UsbPermissions.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "BusFacts.h"

namespace fs = std::filesystem;

namespace tessaro {

std::string installed_udev_rule(const fs::path& root, std::string_view name)
{
    // Where udev reads rules from; a copy in /etc or /run overrides the distribution's.
    for (const char* folder : {"etc/udev/rules.d", "run/udev/rules.d", "usr/lib/udev/rules.d", "lib/udev/rules.d"}) {
        std::error_code error;
        if (fs::is_regular_file(root / folder / name, error)) return (fs::path("/") / folder / name).string();
    }
    return "";
}

bool active_at_a_seat(const fs::path& seats_folder, uid_t uid)
{
    const std::string wanted = "ACTIVE_UID=" + std::to_string(uid);
    std::error_code error;
    // A missing folder sets error and yields no entries, so the answer is false.
    for (const auto& seat : fs::directory_iterator(seats_folder, error)) {
        std::ifstream in(seat.path());
        for (std::string line; std::getline(in, line);) {
            // The whole line must match, or user 100 would be found in ACTIVE_UID=1000.
            if (line == wanted) return true;
        }
    }
    return false;
}

bool acl_grants(std::string_view acl, uid_t uid)
{
    // A little-endian version 2, then entries of tag (16 bits), permissions (16), id (32).
    constexpr std::size_t header = 4;
    constexpr std::size_t entry = 8;
    constexpr std::uint16_t user_tag = 0x02;
    constexpr std::uint16_t read_write = 0x06;
    const auto number = [&](std::size_t at, std::size_t bytes) {
        std::uint32_t value = 0;
        // Builds the value from the highest byte down; the cast keeps bytes above 127 from being
        // sign-extended. Bytes e8 03 00 00 give 1000.
        for (std::size_t i = bytes; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(acl[at + i]);
        return value;
    };
    if (acl.size() < header || number(0, 4) != 2) return false;
    for (std::size_t at = header; at + entry <= acl.size(); at += entry) {
        // Both bits are needed: permissions 7 pass, 4 (read only) do not.
        if (number(at, 2) == user_tag && number(at + 4, 4) == uid && (number(at + 2, 2) & read_write) == read_write) {
            return true;
        }
    }
    return false;
}

std::optional<UsbPermissions> read_usb_permissions(std::string_view rule_file_name)
{
    UsbPermissions access;
    access.rule_file = installed_udev_rule("/", rule_file_name);
    const uid_t uid = ::geteuid();
    access.at_seat = active_at_a_seat("/run/systemd/seats", uid);

    const passwd* user = ::getpwuid(uid);
    if (user != nullptr) access.user = user->pw_name;
    const gid_t primary = user != nullptr ? user->pw_gid : ::getegid();
    const group* found = ::getgrnam(std::string(usb_access_group).c_str());
    // Without the group, both membership fields keep their initial values.
    if (found == nullptr) return access;
    const gid_t wanted = found->gr_gid;
    // The group's member list usually omits users who have it as their primary group, so that is
    // compared first.
    bool listed = primary == wanted;
    for (char** member = found->gr_mem; !listed && member != nullptr && *member != nullptr; ++member) {
        listed = access.user == *member;
    }
    access.listed_in_group = listed;

    // The first call only counts the groups and the second fills the list; a failure's -1 becomes
    // an empty list.
    std::vector<gid_t> held(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    held.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(held.size()), held.data()), 0)));
    // What the process holds can differ from what the database lists: a user added after logging
    // in is listed but does not hold the group until a new login. The effective group is tested
    // apart because getgroups may leave it out.
    access.holds_group = ::getegid() == wanted || std::find(held.begin(), held.end(), wanted) != held.end();
    return access;
}

}  // namespace tessaro
