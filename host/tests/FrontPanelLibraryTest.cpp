#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "FrontPanelLibrary.h"

namespace {

using tessaro::describe_frontpanel_library;

TEST(FrontPanelLibrary, TheLoadedOneIsTheLibraryInTheResourcesFolderWithItsVersion)
{
    // This test program links the simulator from the build's resources folder.
    const auto library = tessaro::loaded_frontpanel_library();
    ASSERT_TRUE(library.has_value());
    EXPECT_TRUE(library->path.ends_with("/resources/libokFrontPanel.so")) << library->path;
    EXPECT_EQ(library->version, "5.2.11-simulator");
    EXPECT_EQ(tessaro::frontpanel_library_json(library), (nlohmann::json{{"path", library->path},
                                                                         {"same_major", true},
                                                                         {"simulator", true},
                                                                         {"version", "5.2.11-simulator"},
                                                                         {"written_for", "5.2.11"}}));
}

TEST(FrontPanelLibrary, AnotherMajorReleaseIsToldAndALibraryWithoutTheCallStillWorks)
{
    const struct {
        const char* path;
        std::optional<std::string> version;
        nlohmann::json same_major;
        bool simulator;
    } libraries[] = {
        {TESSARO_MINIMAL_FRONTPANEL_LIBRARY, "6.0.2", false, false},
        {TESSARO_RELEASE_SIMULATOR_LIBRARY, "5.2.11-simulator", true, true},
        {"libm.so.6", std::nullopt, nullptr, false},  // no version call
    };
    for (const auto& c : libraries) {
        SCOPED_TRACE(c.path);
        void* handle = dlopen(c.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        const auto library = describe_frontpanel_library(handle, c.path);
        dlclose(handle);
        EXPECT_EQ(library.path, c.path);
        EXPECT_EQ(library.version, c.version);
        EXPECT_EQ(tessaro::frontpanel_library_json(library)["same_major"], c.same_major);
        EXPECT_EQ(tessaro::frontpanel_library_json(library)["simulator"], c.simulator);
    }
    EXPECT_EQ(tessaro::frontpanel_library_json(std::nullopt), nullptr);
}

TEST(FrontPanelLibrary, SameMajorReleaseComparesTheFirstNumberOnly)
{
    const std::pair<const char*, bool> cases[] = {
        {"5.2.11", true},  {"5.0.0", true},  {"5", true}, {"6.0.2", false},
        {"52.1.0", false}, {"4.5.5", false}, {"", false}, {".5", false},
    };
    for (const auto& [version, same] : cases) EXPECT_EQ(tessaro::same_major_release(version), same) << version;
}

}  // namespace
