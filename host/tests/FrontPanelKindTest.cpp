#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "FrontPanelKind.h"
#include "okFrontPanel.h"

namespace {

TEST(FrontPanelKind, TheLoadedSimulatorIsRecognised)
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

TEST(FrontPanelKind, OnlyTheSimulatorLibraryCountsAsOne)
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

TEST(FrontPanelKind, AReleaseSimulatorCarriesNoTestCounters)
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

}  // namespace
