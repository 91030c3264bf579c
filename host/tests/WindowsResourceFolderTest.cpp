// The resource folder on Windows, under Wine (or Windows): the program's own folder, found from
// a drive-letter path. Built into a folder whose name the ANSI code page cannot spell.
#include <gtest/gtest.h>

#include "Platform.h"
#include "ResourceFolder.h"
#include "Utf8.h"

namespace fs = std::filesystem;

namespace {

TEST(WindowsResourceFolder, IsTheProgramsOwnFolder)
{
    const auto name = tessaro::executable_name_at_start();
    ASSERT_TRUE(name.has_value());
    const fs::path own = tessaro::path_from_utf8(*name);
    ASSERT_TRUE(own.has_root_name()) << *name;

    // A path from the drive's root down, each folder of it checked, comes back as it was.
    EXPECT_EQ(tessaro::checked_executable_path(own, fs::current_path()), own);
    EXPECT_EQ(tessaro::executable_path_at_start(), own);
    EXPECT_EQ(tessaro::resolve_resource_folder(own, {}), own.parent_path());
    EXPECT_EQ(tessaro::utf8_of_path(own.parent_path().filename()), "platform-é-Ω");
}

TEST(WindowsResourceFolder, Utf8PathsRoundTrip)
{
    for (const std::string text : {"C:\\plain", "C:\\Tessaro é-Ω\\resources", "Z:\\日本語\\x"}) {
        const fs::path path = tessaro::path_from_utf8(text);
        EXPECT_EQ(tessaro::utf8_of_path(path), text);
        EXPECT_EQ(path.filename().wstring(), fs::path(path.wstring()).filename().wstring());
    }
    EXPECT_EQ(tessaro::path_from_utf8("C:\\\xCE\xA9").wstring(), L"C:\\\u03A9");
}

}  // namespace
