/*
 * Checks that the engine settings are put into the process environment where a variable is unset,
 * and that a value already there is left alone. Each test first puts every variable into the state
 * it needs, so neither depends on what ran before.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gtk/EngineSettings.h"

namespace {

using tessaro::gtk::apply_engine_settings;
using tessaro::gtk::engine_settings;

TEST(EngineSettings, SetWhereTheUserSetNothing)
{
    for (const auto& setting : engine_settings()) ::unsetenv(setting.name);
    apply_engine_settings();
    for (const auto& setting : engine_settings()) {
        const char* value = std::getenv(setting.name);
        ASSERT_NE(value, nullptr) << setting.name;
        EXPECT_STREQ(value, setting.value) << setting.name;
    }
}

TEST(EngineSettings, TheUsersValueStays)
{
    // Set to something of the user's own, empty included: an empty value is a value too.
    for (const std::string users : {"users-own-value", ""}) {
        // The 1 overwrites what is there, which the second pass needs to replace the first pass's
        // value.
        for (const auto& setting : engine_settings()) ::setenv(setting.name, users.c_str(), 1);
        apply_engine_settings();
        for (const auto& setting : engine_settings()) {
            const char* value = std::getenv(setting.name);
            ASSERT_NE(value, nullptr) << setting.name;
            EXPECT_EQ(value, users) << setting.name;
        }
    }
}

}  // namespace
