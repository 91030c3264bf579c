// The inventory lock's file, against what another user may have put at its place, and the wait
// for another holder.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "InventoryLock.h"
#include "LockFile.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A user the tests may become, as root.
constexpr uid_t other_user = 65534;

class LockFileTest : public testing::Test {
public:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("tessaro-lock-file-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // World-writable and sticky, as /run/lock is.
        fs::permissions(folder_, fs::perms::all | fs::perms::sticky_bit);
        file_ = folder_ / "inventory.lock";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The file as the package makes it: empty, 0644, owned by the folder's owner (root there).
    void make(fs::perms extra = fs::perms::none)
    {
        std::ofstream{file_};
        fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::others_read | extra);
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(LockFileTest, EveryUserLocksTheFileThePackageMade)
{
    make();
    std::string error;
    const int fd = tessaro::open_lock_file(file_, error);
    ASSERT_GE(fd, 0) << error;
    EXPECT_EQ(tessaro::lock_exclusively(fd, std::nullopt, {}, error), tessaro::LockWait::taken) << error;
    ::close(fd);

    if (::geteuid() != 0) GTEST_SKIP() << "opening it as another user needs root";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(other_user) != 0 || ::setuid(other_user) != 0) ::_exit(3);
        std::string child_error;
        const int other = tessaro::open_lock_file(file_, child_error);
        ::_exit(other >= 0 &&
                        tessaro::lock_exclusively(other, std::nullopt, {}, child_error) == tessaro::LockWait::taken
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Planted at the lock's place, or spoiled: refused with the file named, never followed, opened
// for writing, changed or made, and none hangs the caller.
TEST_F(LockFileTest, RefusesWhatIsNotTheExpectedFile)
{
    const fs::path target = folder_ / "target";
    std::ofstream(target) << "keep";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);

    struct Plant {
        const char* what;
        void (*make)(LockFileTest& test, const fs::path& target);
        const char* why;
    };
    const Plant plants[] = {
        {"missing", [](LockFileTest&, const fs::path&) {}, "No such file"},
        {"symbolic link to a file", [](LockFileTest& t, const fs::path& to) { fs::create_symlink(to, t.file_); },
         "symbolic links"},
        {"dangling symbolic link",
         [](LockFileTest& t, const fs::path& to) { fs::create_symlink(to.string() + "-none", t.file_); },
         "symbolic links"},
        {"hard link", [](LockFileTest& t, const fs::path& to) { fs::create_hard_link(to, t.file_); }, "hard link"},
        {"FIFO", [](LockFileTest& t, const fs::path&) { ASSERT_EQ(::mkfifo(t.file_.c_str(), 0644), 0); },
         "not a plain file"},
        {"folder", [](LockFileTest& t, const fs::path&) { fs::create_directory(t.file_); }, "not a plain file"},
        {"writable by others", [](LockFileTest& t, const fs::path&) { t.make(fs::perms::others_write); },
         "writable by other users (mode 0646)"},
        {"writable by its group", [](LockFileTest& t, const fs::path&) { t.make(fs::perms::group_write); },
         "writable by other users (mode 0664)"},
    };
    for (const Plant& plant : plants) {
        plant.make(*this, target);
        std::string error;
        const int fd = tessaro::open_lock_file(file_, error);
        EXPECT_LT(fd, 0) << plant.what;
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(error.rfind(file_.string() + ": ", 0), 0u) << plant.what << ": " << error;
        EXPECT_NE(error.find(plant.why), std::string::npos) << plant.what << ": " << error;
        EXPECT_FALSE(fs::exists(folder_ / "target-none")) << plant.what;
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << plant.what;
        fs::remove(file_);
        EXPECT_FALSE(fs::exists(file_)) << plant.what << ": made";
    }
}

// Another user may create the file first in a world-writable folder: it is theirs, so they
// could remove it and split the lock, or keep it from everyone else.
TEST_F(LockFileTest, RefusesAFileOfAnotherUser)
{
    if (::geteuid() != 0) GTEST_SKIP() << "planting a file of another user needs root";
    make();
    ASSERT_EQ(::chown(file_.c_str(), other_user, other_user), 0);
    std::string error;
    EXPECT_LT(tessaro::open_lock_file(file_, error), 0);
    EXPECT_EQ(error, file_.string() + ": owned by user 65534, not by root") << error;

    // In a folder of its own, the folder's owner may own it: a build folder's lock.
    const fs::path own = folder_ / "build";
    fs::create_directory(own);
    ASSERT_EQ(::chown(own.c_str(), other_user, other_user), 0);
    fs::rename(file_, own / "inventory.lock");
    const int fd = tessaro::open_lock_file(own / "inventory.lock", error);
    EXPECT_GE(fd, 0) << error;
    if (fd >= 0) ::close(fd);
}

TEST_F(LockFileTest, AWaitIsToldOnceAndEndsAtTheTimeout)
{
    make();
    std::string error;
    const int holder = tessaro::open_lock_file(file_, error);
    ASSERT_GE(holder, 0) << error;
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // A second open file holds its own flock, as another process's would.
    const int waiter = tessaro::open_lock_file(file_, error);
    ASSERT_GE(waiter, 0) << error;

    int told = 0;
    const auto tell = [&] { ++told; };
    EXPECT_EQ(tessaro::lock_exclusively(waiter, 100ms, tell, error), tessaro::LockWait::timed_out);
    EXPECT_EQ(told, 0) << "not told before a second has passed";
    EXPECT_EQ(tessaro::lock_exclusively(waiter, 1500ms, tell, error), tessaro::LockWait::timed_out);
    EXPECT_EQ(told, 1);

    ::close(holder);
    EXPECT_EQ(tessaro::lock_exclusively(waiter, 0ms, {}, error), tessaro::LockWait::taken);
    ::close(waiter);
}

}  // namespace
