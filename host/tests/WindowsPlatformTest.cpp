// The Windows platform folder, run under Wine (or Windows). The test program is built into a
// folder named "platform-é-Ω": é is in the usual ANSI code pages, Ω in none of the Western ones.
#include <windows.h>

#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "LoadedLibrary.h"
#include "Platform.h"
#include "WideText.h"

namespace {

std::filesystem::path from_utf8(const std::string& text)
{
    return std::filesystem::path(tessaro::wide_from_utf8(text));
}

TEST(WindowsPlatform, ExecutablePathIsWholeAndInUtf8)
{
    const auto name = tessaro::executable_name_at_start();
    ASSERT_TRUE(name.has_value());
    const std::filesystem::path path = from_utf8(*name);
    EXPECT_TRUE(path.is_absolute()) << *name;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << *name;
    EXPECT_EQ(path.filename(), L"windows_platform_test.exe");
    EXPECT_EQ(path.parent_path().filename().u8string(), u8"platform-é-Ω");
}

TEST(WindowsPlatform, WideTextRoundTrips)
{
    const std::string texts[] = {"", "plain", "platform-é-Ω", "日本語 \xF0\x9F\x94\xAC"};
    for (const auto& text : texts) {
        EXPECT_EQ(tessaro::utf8_from_wide(tessaro::wide_from_utf8(text)), text);
    }
    EXPECT_EQ(tessaro::wide_from_utf8("\xCE\xA9"), L"\u03A9");
}

TEST(WindowsPlatform, TemporaryFolderIsTheSystemsWithoutTrailingSeparator)
{
    const std::string folder = tessaro::temporary_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\');
    EXPECT_TRUE(std::filesystem::is_directory(from_utf8(folder))) << folder;

    // A TMP holding characters outside the ANSI code page comes back whole.
    const std::filesystem::path unusual = std::filesystem::temp_directory_path() / L"tessaro-tmp-\u00e9-\u03a9";
    std::filesystem::create_directories(unusual);
    wchar_t previous[MAX_PATH + 1] = {};
    const DWORD had = GetEnvironmentVariableW(L"TMP", previous, MAX_PATH + 1);
    SetEnvironmentVariableW(L"TMP", unusual.c_str());
    const std::string changed = tessaro::temporary_folder();
    SetEnvironmentVariableW(L"TMP", had > 0 ? previous : nullptr);
    std::filesystem::remove(unusual);
    EXPECT_EQ(changed, tessaro::utf8_from_wide(unusual.wstring()));
}

TEST(WindowsPlatform, SystemFactsNameWindows)
{
    const tessaro::SystemFacts facts = tessaro::current_system_facts();
    EXPECT_EQ(facts.arch, "x86_64");
    EXPECT_EQ(facts.platform, "win32");
    EXPECT_EQ(facts.os_type, "Windows_NT");
    EXPECT_TRUE(std::regex_match(facts.os_version, std::regex(R"(\d+\.\d+\.\d+)"))) << facts.os_version;
    EXPECT_EQ(facts.temp_dir, tessaro::temporary_folder());
}

TEST(WindowsPlatform, LoadedLibrariesAreFoundWithoutLoadingThem)
{
    // kernel32 is in every process; a library of no such name is not loaded by asking for it.
    tessaro::LoadedLibrary kernel = tessaro::find_loaded_library("kernel32.dll");
    ASSERT_NE(kernel, nullptr);
    EXPECT_NE(tessaro::library_symbol(kernel, "GetTickCount"), nullptr);
    EXPECT_EQ(tessaro::library_symbol(kernel, "tessaro_no_such_call"), nullptr);
    const std::filesystem::path file = from_utf8(tessaro::library_file(kernel));
    EXPECT_TRUE(file.is_absolute()) << file;
    EXPECT_EQ(_wcsicmp(file.filename().c_str(), L"kernel32.dll"), 0) << file;

    // The first module in load order that defines a call: kernel32 for its own calls.
    tessaro::LoadedLibrary defining = tessaro::library_defining("GetTickCount");
    EXPECT_EQ(defining, kernel);
    tessaro::release_library(defining);
    tessaro::release_library(kernel);
    EXPECT_EQ(tessaro::library_defining("tessaro_no_such_call"), nullptr);

    EXPECT_EQ(tessaro::find_loaded_library("tessaro-never-loaded.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"tessaro-never-loaded.dll"), nullptr);
    EXPECT_EQ(tessaro::library_symbol(nullptr, "GetTickCount"), nullptr);
    EXPECT_EQ(tessaro::library_file(nullptr), "");
}

TEST(WindowsPlatform, ALibraryThatCannotLoadIsNamedWithTheSystemsReason)
{
    std::string failure;
    EXPECT_EQ(tessaro::load_library("C:\\tessaro-missing\\module-\u00e9.dll", failure), nullptr);
    EXPECT_TRUE(failure.starts_with("C:\\tessaro-missing\\module-\u00e9.dll: ")) << failure;
    EXPECT_GT(failure.size(), std::string("C:\\tessaro-missing\\module-\u00e9.dll: ").size()) << failure;
}

}  // namespace
