// The inventory lock on Windows, across processes: this test program starts itself again as the
// second process (--take-lock), under Wine as on Windows.
#include <windows.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "InventoryLock.h"
#include "LoadedLibrary.h"
#include "WideText.h"

namespace fs = std::filesystem;

namespace {

std::wstring own_path()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// Starts this program again with `mode` and the marker file; the process's handle.
HANDLE start_second_process(const char* mode, const fs::path& marker)
{
    std::wstring command =
        L"\"" + own_path() + L"\" " + tessaro::wide_from_utf8(mode) + L" \"" + marker.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return nullptr;
    }
    CloseHandle(process.hThread);
    return process.hProcess;
}

// A marker file of this test's own.
fs::path marker_path(const char* name)
{
    const fs::path path =
        fs::temp_directory_path() / (std::string("tessaro-lock-") + name + "-" + std::to_string(GetCurrentProcessId()));
    fs::remove(path);
    return path;
}

// The machine's lock, waited for as long as it takes.
tessaro::InventoryLock machine_lock()
{
    return tessaro::InventoryLock(tessaro::machine_inventory_lock(), std::nullopt);
}

TEST(WindowsInventoryLock, IsTheMachineWideMutex)
{
    EXPECT_EQ(machine_lock().outcome().place.name, "Global\\fenwir-tessaro-inventory");
}

// A holder that never lets go: the wait is told once, after about a second, and ends at the
// timeout.
TEST(WindowsInventoryLock, AWaitIsToldOnceAndEndsAtTheTimeout)
{
    const fs::path marker = marker_path("held");
    HANDLE second = start_second_process("--hold-lock", marker);
    ASSERT_NE(second, nullptr);
    for (int i = 0; i < 1200 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(marker));
    int told = 0;
    const tessaro::InventoryLock waited(tessaro::machine_inventory_lock(), std::chrono::milliseconds(1500),
                                        [&] { ++told; });
    EXPECT_EQ(waited.outcome().state, tessaro::InventoryLockOutcome::State::timed_out);
    EXPECT_EQ(told, 1);
    TerminateProcess(second, 0);
    WaitForSingleObject(second, 120'000);
    CloseHandle(second);
    fs::remove(marker);
}

TEST(WindowsInventoryLock, AnotherProcessWaitsUntilItIsReleased)
{
    const fs::path marker = marker_path("waits");
    HANDLE second = nullptr;
    {
        const tessaro::InventoryLock held = machine_lock();
        ASSERT_TRUE(held.held());
        second = start_second_process("--take-lock", marker);
        ASSERT_NE(second, nullptr);
        // Time enough for the second process to start and take the lock, were it free.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        EXPECT_FALSE(fs::exists(marker)) << "the second process took the lock while this one held it";
    }
    ASSERT_EQ(WaitForSingleObject(second, 120'000), WAIT_OBJECT_0);
    DWORD status = 1;
    GetExitCodeProcess(second, &status);
    CloseHandle(second);
    EXPECT_EQ(status, 0u);
    EXPECT_TRUE(fs::exists(marker)) << "the second process never took the lock";
    fs::remove(marker);
}

TEST(WindowsInventoryLock, AHolderThatEndsWithoutReleasingLetsTheNextIn)
{
    const fs::path marker = marker_path("abandoned");
    HANDLE second = start_second_process("--take-lock-and-end", marker);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(WaitForSingleObject(second, 120'000), WAIT_OBJECT_0);
    CloseHandle(second);
    ASSERT_TRUE(fs::exists(marker));
    fs::remove(marker);

    // Not waiting forever on a holder that is gone; the generous bound is against a hang only.
    auto taken = std::async(std::launch::async, [] { return machine_lock().held(); });
    ASSERT_EQ(taken.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(taken.get());
}

}  // namespace

int main(int argc, char** argv)
{
    // The second process: takes the lock, leaves the marker, and releases the lock or ends
    // holding it.
    if (argc == 3 && (std::strcmp(argv[1], "--take-lock") == 0 || std::strcmp(argv[1], "--take-lock-and-end") == 0 ||
                      std::strcmp(argv[1], "--hold-lock") == 0)) {
        const tessaro::InventoryLock lock = machine_lock();
        std::ofstream(fs::path(tessaro::wide_from_utf8(argv[2]))) << "taken\n";
        if (std::strcmp(argv[1], "--take-lock-and-end") == 0) tessaro::end_process_now(0);
        if (std::strcmp(argv[1], "--hold-lock") == 0) Sleep(INFINITE);
        return lock.held() ? 0 : 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
