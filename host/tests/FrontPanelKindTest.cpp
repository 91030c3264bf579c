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

}  // namespace
