#include <gtest/gtest.h>

#include <dlfcn.h>

#include "FrontPanelKind.h"

namespace {

TEST(FrontPanelKind, TheLoadedSimulatorIsRecognised)
{
    // This test program links the simulator, as the development build does.
    EXPECT_TRUE(tessaro::frontpanel_is_simulator());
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
