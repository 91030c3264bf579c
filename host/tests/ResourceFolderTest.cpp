#include <gtest/gtest.h>

#include <fstream>

#include "ResourceFolder.h"

namespace fs = std::filesystem;

namespace {

using tessaro::checked_executable_path;
using tessaro::resolve_resource_folder;

class ResourceFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("tessaro-resources-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        root_ = fs::canonical(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // An executable file at root/relative.
    fs::path executable(const fs::path& relative)
    {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/true\n";
        return path;
    }
    fs::path folder(const fs::path& relative)
    {
        fs::create_directories(root_ / relative);
        return root_ / relative;
    }
    std::optional<fs::path> resolve(const fs::path& exe, const fs::path& build = {})
    {
        return resolve_resource_folder(checked_executable_path(exe, "/"), build);
    }

    fs::path root_;
};

TEST_F(ResourceFolderTest, DevelopmentBuildFolderIsItsOwnResourceFolder)
{
    const fs::path exe = executable("build/dev/fenwir-tessaro");
    folder("build/dev/resources");
    EXPECT_EQ(resolve(exe, root_ / "build/dev"), root_ / "build/dev");
    // The same folder spelt differently is still the build folder.
    EXPECT_EQ(resolve(root_ / "build/./dev/fenwir-tessaro", root_ / "build/dev/"), root_ / "build/dev");
    // Another build's folder is not.
    EXPECT_EQ(resolve(exe, folder("build/other")), std::nullopt);
}

TEST_F(ResourceFolderTest, BundleResourcesBesideTheExecutableFolder)
{
    const fs::path exe = executable("Fenwir Tessaro.app/Contents/MacOS/fenwir-tessaro");
    const fs::path resources = folder("Fenwir Tessaro.app/Contents/Resources");
    EXPECT_EQ(resolve(exe), resources);
    // Preferred over an install tree, and not taken for a development build.
    folder("Fenwir Tessaro.app/Contents/lib/fenwir-tessaro");
    EXPECT_EQ(resolve(exe, root_ / "build"), resources);
}

TEST_F(ResourceFolderTest, ResourcesThroughASymbolicLinkAreResolved)
{
    const fs::path exe = executable("app/MacOS/fenwir-tessaro");
    const fs::path shared = folder("shared/Resources");
    fs::create_directory_symlink(shared, root_ / "app/Resources");
    EXPECT_EQ(resolve(exe), shared);
}

TEST_F(ResourceFolderTest, LinuxInstallTree)
{
    const fs::path exe = executable("usr/bin/fenwir-tessaro");
    const fs::path lib = folder("usr/lib/fenwir-tessaro");
    EXPECT_EQ(resolve(exe), lib);
    EXPECT_EQ(resolve_resource_folder(checked_executable_path("usr/bin/fenwir-tessaro", root_), {}), lib);
}

TEST_F(ResourceFolderTest, WindowsInstallIsTheExecutablesOwnFolder)
{
    // The program, okFrontPanel.dll and resources\ side by side: Windows' installed folder is ".".
    const fs::path exe = executable("Fenwir Tessaro/fenwir-tessaro.exe");
    folder("Fenwir Tessaro/resources");
    EXPECT_EQ(resolve_resource_folder(checked_executable_path(exe, "/"), {}, {"."}), root_ / "Fenwir Tessaro");
    // Through a symbolic link the folders beside it cannot be trusted, on Windows as on Linux.
    fs::create_directory_symlink(root_ / "Fenwir Tessaro", root_ / "linked");
    EXPECT_EQ(resolve_resource_folder(checked_executable_path(root_ / "linked/fenwir-tessaro.exe", "/"), {}, {"."}),
              std::nullopt);
}

TEST_F(ResourceFolderTest, NoResourceFolderWhenResourcesIsMissing)
{
    EXPECT_EQ(resolve(executable("app/MacOS/fenwir-tessaro")), std::nullopt);
    executable("app/Resources");  // a file, not a folder
    EXPECT_EQ(resolve(root_ / "app/MacOS/fenwir-tessaro"), std::nullopt);
}

TEST_F(ResourceFolderTest, NoResourceFolderWhenThePathHoldsASymbolicLink)
{
    const fs::path exe = executable("real/MacOS/fenwir-tessaro");
    folder("real/Resources");
    ASSERT_EQ(resolve(exe), root_ / "real/Resources");

    fs::create_directory_symlink(root_ / "real", root_ / "linked");
    EXPECT_EQ(checked_executable_path(root_ / "linked/MacOS/fenwir-tessaro", "/"), std::nullopt);
    EXPECT_EQ(resolve(root_ / "linked/MacOS/fenwir-tessaro"), std::nullopt);

    fs::create_symlink(exe, root_ / "real/MacOS/tessaro-link");
    EXPECT_EQ(resolve(root_ / "real/MacOS/tessaro-link"), std::nullopt);

    // Even when the link is the development build folder itself.
    EXPECT_EQ(resolve(root_ / "linked/MacOS/fenwir-tessaro", root_ / "real/MacOS"), std::nullopt);
}

TEST_F(ResourceFolderTest, NoResourceFolderForAMissingExecutable)
{
    folder("app/Resources");
    EXPECT_EQ(resolve(root_ / "app/MacOS/gone"), std::nullopt);
}

}  // namespace

namespace {

// Why no resource folder was found, told from where the program sits.
TEST_F(ResourceFolderTest, SaysWhyThereIsNoResourceFolder)
{
    using Cause = tessaro::MissingResources::Cause;
    const auto why = [&](const std::optional<std::string>& started_as) {
        return tessaro::why_no_resource_folder(started_as, root_, {"../Resources", "../lib/fenwir-tessaro"});
    };
    // A release build in its own build folder, which it does not trust.
    executable("build/release/fenwir-tessaro");
    std::ofstream(root_ / "build/release/CMakeCache.txt") << "# cache\n";
    EXPECT_EQ(why("build/release/fenwir-tessaro"),
              (tessaro::MissingResources{Cause::build_folder, root_ / "build/release"}));
    // Started through a link, to the same program: its real path.
    fs::create_symlink(root_ / "build/release", root_ / "linked");
    EXPECT_EQ(why((root_ / "linked/fenwir-tessaro").string()),
              (tessaro::MissingResources{Cause::through_link, root_ / "build/release/fenwir-tessaro"}));
    // An install tree without its lib folder: the one it looks for.
    executable("usr/bin/fenwir-tessaro");
    EXPECT_EQ(why((root_ / "usr/bin/fenwir-tessaro").string()),
              (tessaro::MissingResources{Cause::not_installed, root_ / "usr/lib/fenwir-tessaro"}));
    EXPECT_EQ(why(std::nullopt).cause, Cause::unknown_start);
    EXPECT_EQ(why("gone/fenwir-tessaro").cause, Cause::unknown_start);
}

}  // namespace
