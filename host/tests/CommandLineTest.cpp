/*
 * Checks how argument lists become an action, a json flag, an optional timeout or an error line,
 * and how the version text is put together. The first test walks one table and judges good and
 * refused rows by different rules. The other tests pin what the table leaves loose: the exact
 * length of a timeout, and the whole version text for both kinds of lock place, with and without a
 * library version.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"
#include "SharedFacts.h"

namespace {

using Action = tessaro::CommandLine::Action;

// The list leaves out the program's name, so an empty one stands for a start without arguments.
// When error is set, action and json are not compared.
struct Case {
    std::vector<const char*> arguments;
    Action action;
    bool json;
    std::string error;  // a part of the error line; empty when there is none
};

TEST(CommandLine, ReadsEachFormAndNamesWhatItRefuses)
{
    const std::vector<Case> cases = {
        {{}, Action::window, false, ""},
        {{"-h"}, Action::help, false, ""},
        {{"--help"}, Action::help, false, ""},
        {{"--version"}, Action::version, false, ""},
        {{"--list"}, Action::list, false, ""},
        {{"--list", "--json"}, Action::list, true, ""},
        {{"--json", "--list"}, Action::list, true, ""},
        // Help before anything else it comes with.
        {{"--list", "--help"}, Action::help, false, ""},
        {{"--frobnicate"}, Action::window, false, "unknown option '--frobnicate'"},
        {{"--list=yes"}, Action::window, false, "unknown option '--list=yes'"},
        {{"-"}, Action::window, false, "unexpected argument '-'"},
        {{"--list", "units"}, Action::window, false, "unexpected argument 'units'"},
        // A wrong word wins over help: the user learns what was wrong.
        {{"--help", "--frobnicate"}, Action::window, false, "unknown option '--frobnicate'"},
        {{"--json"}, Action::window, true, "--json goes with --list"},
        // -- ends the options: what follows is an argument, and there are none.
        {{"--list", "--"}, Action::list, false, ""},
        {{"--", "--list"}, Action::window, false, "unexpected argument '--list'"},
        {{"--list", "--timeout", "2.5"}, Action::list, false, ""},
        {{"--list", "--timeout=0"}, Action::list, false, ""},
        {{"--list", "--timeout"}, Action::window, false, "--timeout needs a number of seconds"},
        {{"--list", "--timeout", "-1"}, Action::window, false, "not '-1'"},
        {{"--list", "--timeout", "soon"}, Action::window, false, "not 'soon'"},
        {{"--list", "--timeout", "1e3"}, Action::window, false, "not '1e3'"},
        {{"--timeout", "5"}, Action::window, false, "--timeout goes with --list"},
    };
    for (const Case& c : cases) {
        const std::string shown = testing::PrintToString(c.arguments);
        const tessaro::CommandLine line = tessaro::parse_command_line(c.arguments);
        if (c.error.empty()) {
            EXPECT_EQ(line.error, "") << shown;
            EXPECT_EQ(line.action, c.action) << shown;
            EXPECT_EQ(line.json, c.json) << shown;
            // The row's own words tell whether a timeout is expected, so the table needs no column
            // for it. For --timeout=0 the value must be present: zero is a given timeout, not a
            // missing one.
            EXPECT_EQ(line.timeout.has_value(), std::string_view(shown).find("timeout") != std::string_view::npos)
                << shown;
        } else {
            // The row fixes only a part of the message; whatever the wording, it must also point
            // to --help and stay on one line.
            EXPECT_NE(line.error.find(c.error), std::string::npos) << shown << ": " << line.error;
            EXPECT_NE(line.error.find("--help"), std::string::npos) << line.error;
            EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
        }
    }
}

TEST(CommandLine, TimeoutInSeconds)
{
    // The fraction must survive: 2.5 seconds are 2500 milliseconds. A missing timeout would fail
    // too, since an empty optional equals no value.
    const std::vector<const char*> arguments = {"--list", "--timeout", "2.5"};
    EXPECT_EQ(tessaro::parse_command_line(arguments).timeout, std::chrono::milliseconds(2500));
}

TEST(CommandLine, VersionNamesTheFrontPanelLibraryAndTheLock)
{
    // The flag is false for the machine's lock and true for a build folder's own, which adds the
    // remark in brackets to the last line.
    const tessaro::InventoryLockPlace machine{"/run/lock/fenwir-tessaro-inventory.lock", false};
    EXPECT_EQ(tessaro::version_text(tessaro::FrontPanelLibrary{"/opt/fp/libokFrontPanel.so", "5.2.11"}, machine),
              "fenwir-tessaro " + std::string(tessaro::config::version) +
                  "\nFrontPanel library: /opt/fp/libokFrontPanel.so, version 5.2.11\n"
                  "Inventory lock: /run/lock/fenwir-tessaro-inventory.lock\n");
    // Without a version the library's path is still shown, followed by "version not reported".
    EXPECT_EQ(
        tessaro::version_text(tessaro::FrontPanelLibrary{"/x/libokFrontPanel.so", std::nullopt},
                              {"/b/fenwir-tessaro-inventory.lock", true}),
        "fenwir-tessaro " + std::string(tessaro::config::version) +
            "\nFrontPanel library: /x/libokFrontPanel.so, version not reported\n"
            "Inventory lock: /b/fenwir-tessaro-inventory.lock (this build folder's own; an installed program takes "
            "the machine's)\n");
}

}  // namespace
