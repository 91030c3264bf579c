#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FrontPanelLibrary.h"
#include "okFrontPanel.h"

namespace {

using tessaro::describe_frontpanel_library;

TEST(FrontPanelLibrary, TheLoadedSimulatorIsRecognised)
{
    // Run a second time with a call recorder preloaded ahead of FrontPanel: it then answers
    // FrontPanel's calls first, and the simulator behind it must still be recognised.
    if (const char* preloaded = std::getenv("TESSARO_PRELOADED_LIBRARY")) {
        Dl_info info{};
        ASSERT_NE(dladdr(reinterpret_cast<void*>(&okFrontPanel_Construct), &info), 0);
        ASSERT_EQ(std::filesystem::path(info.dli_fname).filename(), std::filesystem::path(preloaded).filename());
    }
    // This test program links the simulator from the resources folder, as the development build does.
    EXPECT_TRUE(tessaro::frontpanel_is_simulator(TESSARO_RESOURCES_FOLDER));
    // Without a folder to look in, the library of FrontPanel's own name is the one that counts.
    EXPECT_TRUE(tessaro::frontpanel_is_simulator(std::nullopt));
}

TEST(FrontPanelLibrary, OnlyTheSimulatorLibraryCountsAsOne)
{
    const std::pair<const char*, bool> libraries[] = {
        {TESSARO_SIMULATOR_LIBRARY, true},
        // A release's simulator has no test counters and is still the simulator.
        {TESSARO_RELEASE_SIMULATOR_LIBRARY, true},
        {TESSARO_MINIMAL_FRONTPANEL_LIBRARY, false},
    };
    for (const auto& [path, simulated] : libraries) {
        void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        ASSERT_NE(dlsym(handle, "okFrontPanel_Construct"), nullptr) << path;
        EXPECT_EQ(tessaro::is_simulator_library(handle), simulated) << path;
        dlclose(handle);
    }
    EXPECT_FALSE(tessaro::is_simulator_library(nullptr));
}

TEST(FrontPanelLibrary, AReleaseSimulatorCarriesNoTestCounters)
{
    void* handle = dlopen(TESSARO_RELEASE_SIMULATOR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    for (const char* symbol :
         {"okFrontPanelSim_LiveObjects", "okFrontPanelSim_OpenModules", "okFrontPanelSim_PeakOpenModules",
          "okFrontPanelSim_DoubleOpenSeen", "okFrontPanelSim_Reset", "okFrontPanelSim_CallLog"}) {
        EXPECT_EQ(dlsym(handle, symbol), nullptr) << symbol;
    }
    dlclose(handle);
}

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
