// The lock file every user's inventories share: what another user may have put at its place.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "InventoryLock.h"
#include "LockFile.h"

namespace {

namespace fs = std::filesystem;

class LockFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("tessaro-lock-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // World-writable and sticky, as /run/lock and /tmp are.
        fs::permissions(folder_, fs::perms::all | fs::perms::sticky_bit);
        file_ = folder_ / "inventory.lock";
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
    fs::path file_;
};

TEST_F(LockFileTest, MadeReadableByEveryUserWhateverTheUmask)
{
    const mode_t old = ::umask(077);
    std::string error;
    const int fd = tessaro::open_lock_file(file_, error);
    ::umask(old);
    ASSERT_GE(fd, 0) << error;
    EXPECT_TRUE(tessaro::lock_exclusively(fd, error)) << error;
    ::close(fd);
    EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    if (::geteuid() != 0) GTEST_SKIP() << "opening it as another user needs root";
    // Another user opens and locks the file this one made.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        std::string child_error;
        const int other = tessaro::open_lock_file(file_, child_error);
        ::_exit(other >= 0 && tessaro::lock_exclusively(other, child_error) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(LockFileTest, OpensTheFileAnotherProcessMade)
{
    std::string error;
    const int first = tessaro::open_lock_file(file_, error);
    const int second = tessaro::open_lock_file(file_, error);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0) << error;
    struct stat a {};
    struct stat b {};
    ASSERT_EQ(::fstat(first, &a), 0);
    ASSERT_EQ(::fstat(second, &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
    ::close(first);
    ::close(second);
}

// Planted at the lock's place: none is followed, opened or changed, and none hangs the caller.
TEST_F(LockFileTest, RefusesWhatIsNotAPlainFileOfItsOwn)
{
    const fs::path target = folder_ / "target";
    std::ofstream(target) << "keep";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);

    struct Plant {
        const char* what;
        void (*make)(const fs::path& file, const fs::path& target);
    };
    const Plant plants[] = {
        {"symbolic link to a file", [](const fs::path& f, const fs::path& t) { fs::create_symlink(t, f); }},
        {"dangling symbolic link",
         [](const fs::path& f, const fs::path& t) { fs::create_symlink(t.string() + "-none", f); }},
        {"hard link", [](const fs::path& f, const fs::path& t) { fs::create_hard_link(t, f); }},
        {"FIFO", [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0666), 0); }},
        {"folder", [](const fs::path& f, const fs::path&) { fs::create_directory(f); }},
    };
    for (const Plant& plant : plants) {
        plant.make(file_, target);
        std::string error;
        const int fd = tessaro::open_lock_file(file_, error);
        EXPECT_LT(fd, 0) << plant.what;
        if (fd >= 0) ::close(fd);
        EXPECT_NE(error.find(file_.string()), std::string::npos) << plant.what << ": " << error;
        EXPECT_FALSE(fs::exists(folder_ / "target-none")) << plant.what;
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << plant.what;
        fs::remove(file_);
    }
}

TEST(InventoryLock, TakenInRunLockWhereThatExists)
{
    if (!fs::is_directory("/run/lock")) GTEST_SKIP() << "no /run/lock here";
    const tessaro::InventoryLock lock;
    EXPECT_EQ(lock.place(), "/run/lock/fenwir-tessaro-inventory.lock");
}

}  // namespace
