// What the Linux platform reads to tell why a user may not open a module: the installed udev
// rule, logind's seats, and a device node's ACL.
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "UsbPermissions.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder that plays the filesystem root, so rules and seat files can be
// laid out without touching the system's own.
class UsbPermissionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("tessaro-permissions-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that was killed may have left a folder under the same process id, and its
        // files would upset the checks for absence.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The path must be relative: joining an absolute one to root_ would discard root_ and write to
    // the real system. Parent folders are made as needed, and an existing file is replaced.
    void write(const fs::path& relative, const std::string& text)
    {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }

    fs::path root_;
};

// The files pile up from the lowest priority to the highest, so each write must win over those
// before it. The order of the steps matters. The path returned leaves out the root it was searched
// under.
TEST_F(UsbPermissionsTest, FindsThePackagedRuleWhereUdevReadsIt)
{
    const char* name = "60-fenwir-tessaro.rules";
    EXPECT_EQ(tessaro::installed_udev_rule(root_, name), "");
    write("usr/lib/udev/rules.d/70-other.rules", "");
    EXPECT_EQ(tessaro::installed_udev_rule(root_, name), "");
    write("lib/udev/rules.d/60-fenwir-tessaro.rules", "");
    EXPECT_EQ(tessaro::installed_udev_rule(root_, name), "/lib/udev/rules.d/60-fenwir-tessaro.rules");
    write("usr/lib/udev/rules.d/60-fenwir-tessaro.rules", "");
    EXPECT_EQ(tessaro::installed_udev_rule(root_, name), "/usr/lib/udev/rules.d/60-fenwir-tessaro.rules");
    // An administrator's copy overrides the package's.
    write("etc/udev/rules.d/60-fenwir-tessaro.rules", "");
    EXPECT_EQ(tessaro::installed_udev_rule(root_, name), "/etc/udev/rules.d/60-fenwir-tessaro.rules");
}

TEST_F(UsbPermissionsTest, TheActiveUserOfASeatIsAtTheSeat)
{
    const fs::path seats = root_ / "run/systemd/seats";
    EXPECT_FALSE(tessaro::active_at_a_seat(seats, 1000));  // no logind
    write("run/systemd/seats/seat0",
          "IS_SEAT0=1\nCAN_GRAPHICAL=1\nACTIVE=c2\nACTIVE_UID=1000\nSESSIONS=c1 c2\nUIDS=1001 1000\n");
    EXPECT_TRUE(tessaro::active_at_a_seat(seats, 1000));
    // Logged in at the seat, but another user's session is in front.
    EXPECT_FALSE(tessaro::active_at_a_seat(seats, 1001));
    // 100 is the beginning of 1000, so the user id has to match as a whole number, not as a
    // prefix.
    EXPECT_FALSE(tessaro::active_at_a_seat(seats, 100));
    // One seat is enough: 1001 is still in the background on seat0 but active on seat1.
    write("run/systemd/seats/seat1", "IS_SEAT0=0\nACTIVE=c5\nACTIVE_UID=1001\n");
    EXPECT_TRUE(tessaro::active_at_a_seat(seats, 1001));
}

// An access ACL as the kernel stores it: version 2, then (tag, permissions, id) entries.
std::string acl(std::initializer_list<std::array<std::uint32_t, 3>> entries)
{
    std::string bytes;
    // Writes the lowest byte first, whatever the machine's own byte order. The header takes 4
    // bytes and an entry 2 + 2 + 4 = 8, so five entries make 44 bytes.
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    put(2, 4);
    for (const auto& [tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return bytes;
}

TEST_F(UsbPermissionsTest, AnAclEntryOfTheUserWithReadAndWrite)
{
    constexpr std::uint32_t user_obj = 0x01, user = 0x02, group_obj = 0x04, mask = 0x10, other = 0x20;
    // The id stored in entries that name no particular user or group.
    constexpr std::uint32_t none = 0xffffffff;
    // Permission 6 is read (4) plus write (2). Only the entry tagged user carries an id, so 1001
    // finds nothing that names it.
    const std::string granted =
        acl({{user_obj, 6, none}, {user, 6, 1000}, {group_obj, 6, none}, {mask, 6, none}, {other, 0, none}});
    EXPECT_TRUE(tessaro::acl_grants(granted, 1000));
    EXPECT_FALSE(tessaro::acl_grants(granted, 1001));
    // With 4 the user may only read; the mask's 6 limits permissions and does not add the missing
    // write.
    const std::string read_only =
        acl({{user_obj, 6, none}, {user, 4, 1000}, {group_obj, 6, none}, {mask, 6, none}, {other, 0, none}});
    EXPECT_FALSE(tessaro::acl_grants(read_only, 1000));
    // Ten bytes are the header and 6 of the first entry's 8, so the entry for 1000 is never
    // reached.
    EXPECT_FALSE(tessaro::acl_grants(granted.substr(0, 10), 1000));  // cut inside the entry
    EXPECT_FALSE(tessaro::acl_grants("", 1000));

    // The kernel takes the same bytes as an ACL, and gives them back.
    const fs::path file = root_ / "node";
    write("node", "");
    // Some filesystems take no ACLs. The checks above have already run by then, so only the round
    // trip is skipped.
    if (::setxattr(file.c_str(), "system.posix_acl_access", granted.data(), granted.size(), 0) != 0) {
        GTEST_SKIP() << "no ACLs on " << root_;
    }
    char read[256];
    const ssize_t size = ::getxattr(file.c_str(), "system.posix_acl_access", read, sizeof read);
    ASSERT_GT(size, 0);
    // Reading the bytes back from the kernel guards against the helper above and acl_grants
    // agreeing on a layout that the kernel does not use.
    EXPECT_TRUE(tessaro::acl_grants({read, static_cast<std::size_t>(size)}, 1000));
    EXPECT_FALSE(tessaro::acl_grants({read, static_cast<std::size_t>(size)}, 1001));
}

}  // namespace
