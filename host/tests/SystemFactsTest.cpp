/*
 * Checks how single values are read from os-release text, then that the facts of the running
 * system are filled in as they should be on Linux.
 */
#include <gtest/gtest.h>

#include "Platform.h"

namespace {

TEST(SystemFacts, OsReleaseValues)
{
    const char* debian =
        "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
        "NAME=\"Debian GNU/Linux\"\n"
        "VERSION_ID=\"12\"\n"
        "VERSION=\"12 (bookworm)\"\n"
        "ID=debian\n";
    EXPECT_EQ(tessaro::os_release_value(debian, "VERSION_ID"), "12");
    // VERSION_ID stands before VERSION in the text, so matching by prefix would give 12 here.
    EXPECT_EQ(tessaro::os_release_value(debian, "VERSION"), "12 (bookworm)");
    EXPECT_EQ(tessaro::os_release_value(debian, "ID"), "debian");
    EXPECT_EQ(tessaro::os_release_value(debian, "BUILD_ID"), "");
    // Single quotes and a carriage return are stripped as well.
    EXPECT_EQ(tessaro::os_release_value("VERSION_ID='22.04'\r\n", "VERSION_ID"), "22.04");
    EXPECT_EQ(tessaro::os_release_value("NAME=\"say \\\"hi\\\"\"", "NAME"), "say \"hi\"");
    EXPECT_EQ(tessaro::os_release_value("", "VERSION_ID"), "");
}

TEST(SystemFacts, CurrentSystem)
{
    const tessaro::SystemFacts facts = tessaro::current_system_facts();
    EXPECT_EQ(facts.platform, "linux");
    EXPECT_EQ(facts.os_type, "Linux");
#if defined(__x86_64__)
    // Checked just where the build target fixes the answer.
    EXPECT_EQ(facts.arch, "x86_64");
#endif
    EXPECT_FALSE(facts.os_version.empty());
    EXPECT_FALSE(facts.temp_dir.empty());
}

}  // namespace
