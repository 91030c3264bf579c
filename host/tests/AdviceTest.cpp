/*
 * Checks the advice built from a diagnostics report: which problem lines and which detail lines
 * come out, word for word, for a given audience and operating system. The helpers start from a
 * healthy report and change only what a case is about. Two tables of cases go through the same
 * kind of loop, which splits the advice by kind and compares each half with its expected list. The
 * other tests check that a healthy report gives no line, and look at the parts a line is made of
 * and at their JSON form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Advice.h"

namespace {

using navro::Step;
using tessaro::Audience;
using tessaro::DiagnosticsReport;
using tessaro::FpgaFileFacts;
using tessaro::FpgaFileState;
using tessaro::MissingResources;
using tessaro::Os;
using tessaro::UsbDevice;
using tessaro::UsbPermissions;

// Goes in as the error text of a failure and is expected back inside the parentheses of its detail
// line, so both sides share one spelling. The two spaces after the full stop belong to it and have
// to come through unchanged.
const std::string open_text = "Device could not be opened.  Is one connected?";
const std::string package_folder = "/usr/lib/fenwir-tessaro/resources";
// Reads package_folder while it is initialised, so it has to stay below it: constants at namespace
// scope are initialised in the order in which one source file defines them.
const FpgaFileFacts present_file{package_folder, FpgaFileState::present, false};
// One device that may be opened, with no serial. Beside the default of one unit in report, bus and
// inventory agree and there is nothing to explain.
const std::vector<UsbDevice> one_device = {{"/dev/bus/usb/001/004", true, ""}};

// With all its defaults this is the healthy report. The unit count is set by hand and not derived
// from the lists, and a unit that failed is still counted: the row with three devices and two
// failures passes 3. Two devices with one unit, in contrast, expect a line about one device that
// was not found.
DiagnosticsReport report(std::vector<navro::Failure> failures = {}, std::vector<navro::OtherModule> others = {},
                         std::vector<UsbDevice> devices = one_device, FpgaFileFacts file = present_file,
                         std::size_t units = 1)
{
    DiagnosticsReport r;
    r.failures = std::move(failures);
    r.others = std::move(others);
    r.units = units;
    // The bus facts are optional in the report and always filled in here; a test that wants a
    // machine without them has to reset them afterwards.
    r.bus = tessaro::BusFacts{"udev", std::move(devices)};
    r.fpga_file = std::move(file);
    return r;
}

// Adds what is known about the udev rule and the user, which splits a plain lack of permission
// into different remedies. As the rows use them, the three flags after the user name say that this
// login has the group, that the user is a member of it, and that the user is at the seat. So
// false, true, false is a member who logged in before joining and is told to log in again.
DiagnosticsReport with_access(DiagnosticsReport r, UsbPermissions access)
{
    // Dereferences the optional, so the report passed in must still have its bus facts.
    r.bus->access = std::move(access);
    return r;
}

// A report from a FrontPanel library other than the simulator, with the stand-in FPGA file in `folder`.
DiagnosticsReport with_stand_in(DiagnosticsReport r, const std::string& folder = package_folder, bool simulator = false)
{
    r.fpga_file.folder = folder;
    // The file's state stays as the report had it, present in the rows that come here, so this
    // flag and not a missing file has to bring out the advice.
    r.fpga_file.stand_in = true;
    r.frontpanel = tessaro::FrontPanelLibrary{"/opt/FrontPanel/lib/libokFrontPanel.so", "5.2.11", simulator};
    return r;
}

FpgaFileFacts file_in(FpgaFileState state, const std::string& folder = package_folder)
{
    return {folder, state, false};
}

// Describes a program that has no resource folder to work from, so no unit could be found. The
// rows expect a single line about the folder, with wording that depends on the cause, and no
// detail lines.
DiagnosticsReport without_resources(MissingResources missing)
{
    // The rest of the report would give lines of its own: the FPGA file is missing, and two
    // devices stand against zero units. None of that may show up beside the line about the folder.
    DiagnosticsReport r =
        report({}, {}, {{"a", true, ""}, {"b", true, ""}}, {std::nullopt, FpgaFileState::missing, false}, 0);
    r.missing_resources = std::move(missing);
    return r;
}

// Picks the lines of one kind and keeps their order, so the comparisons check the order too.
// Problems come by kind and not as reported: the last row of the first table lists a controller
// failure before an open failure, yet expects the open problem first.
std::vector<std::string> texts(const std::vector<tessaro::AdviceLine>& advice, tessaro::AdviceLine::Kind kind)
{
    std::vector<std::string> out;
    for (const auto& line : advice) {
        // Flattens a line to plain text, which loses the roles of its parts; those are checked
        // separately through `parts` and the JSON form.
        if (line.kind == kind) out.push_back(tessaro::advice_line_text(line));
    }
    return out;
}

// The rule and the commands that install it, expected as one shell line. Single quotes keep the
// rule's own double quotes for echo, and tee runs under sudo because a plain redirect would write
// with the user's own rights. The rules are reloaded before the trigger, which applies them to
// modules already plugged in. The literals are joined without anything between them, so each break
// needs its space inside the quotes.
const std::string rule_command =
    R"(echo 'SUBSYSTEM=="usb", ENV{DEVTYPE}=="usb_device", ATTR{idVendor}=="151f", TAG+="uaccess", GROUP="plugdev", )"
    R"(MODE="0660"' | )"
    "sudo tee /etc/udev/rules.d/60-fenwir-tessaro.rules && sudo udevadm control --reload-rules && "
    "sudo udevadm trigger --subsystem-match=usb --attr-match=idVendor=151f";
// The form for a single device; the rows with two denied devices expect "2 USB devices of the
// attached modules" and spell that out themselves. It is built from rule_command and so has to be
// defined after it.
const std::string denied_line =
    "No permission to open the USB device of the attached module; install the udev rule: " + rule_command;
// Points to the rule "above" instead of repeating the command, so it makes sense only when
// denied_line is shown before it.
const std::string denied_detail =
    "Module 1740000NOP: could not be opened (" + open_text + "). Install the udev rule above, then refresh.";
// Once a rule is found the remedy is no longer to install it but to join the group, log in again
// or reconnect the unit. One row passes a path under /etc instead and expects the same treatment.
const std::string installed_rule = "/usr/lib/udev/rules.d/60-fenwir-tessaro.rules";
// The doubled backslashes are C++ escapes; the text that is compared holds single ones.
const std::string windows_folder = "C:\\Tessaro\\resources";

// Nothing in the failure itself speaks of permission: it is the same open error that a loose cable
// gives. Beside denied_node it expects the udev advice; the same values beside one_device expect
// the advice on cable and power.
const navro::Failure denied_open{"1740000NOP", Step::open, open_text};
// A device this user may not open, as the bus shows it with the package's rule not applied yet.
const UsbDevice denied_node{"/dev/bus/usb/001/004", false, "", 0664, "root", false};

// One row of a table: the report that goes in and the lines expected of each kind, in order. An
// empty list is a check as well, since it demands that no line of that kind appears.
struct Case {
    // Added to the failure message, because all rows of a table share the same two checks and the
    // position in the source would not tell which row went wrong.
    const char* name;
    DiagnosticsReport report;
    std::vector<std::string> problems;
    std::vector<std::string> details;
    // Changes how the advice ends: "then refresh" for the window, "then run the listing again" for
    // the terminal. A row that leaves it out is for the window.
    Audience audience = Audience::window;
    // Handed to advice as an argument, so the rows for Windows can run on Linux and the other way
    // round.
    Os os = Os::linux_os;
};

// Three reports have to stay quiet: one unit on one device, no unit on an empty bus, and one unit
// with no bus facts at all. The last shows that an unknown bus is not read as a bus without
// devices.
TEST(Advice, SaysNothingWhenEveryAttachedModuleIsListed)
{
    DiagnosticsReport no_bus = report();
    no_bus.bus.reset();
    // The braces copy the reports, so no_bus must have lost its bus before this line. The second
    // report repeats present_file only to reach the last parameter, the unit count of 0.
    for (const DiagnosticsReport& quiet : {report(), report({}, {}, {}, present_file, 0), no_bus}) {
        for (const Os os : {Os::linux_os, Os::windows}) {
            // Three reports, two systems and two audiences make twelve calls, so neither the
            // audience nor the system may bring out a line by itself.
            EXPECT_TRUE(tessaro::advice(quiet, Audience::window, os).empty());
            EXPECT_TRUE(tessaro::advice(quiet, Audience::terminal, os).empty());
        }
    }
}

// A kind of problem gets one line however many modules share it, while each failed or foreign
// module gets a detail of its own. Two modules without their FPGA file, A1 and B2, give one
// problem and two details.
TEST(Advice, OneLinePerKindOfProblemAndOnePerModule)
{
    using Cause = MissingResources::Cause;
    // Some rules run through many rows. Serials on the bus tie a denied device to its module.
    // Without them only counts can be compared: two failures against two denied devices are all
    // put down to permission, but two against one leave both details with either remedy. In the
    // wait for the controller, a fourth value such as -8 in the failure means that the unit no
    // longer answers; without it the controller counts as busy. A failed FPGA load is explained by
    // the file's state if that is bad, otherwise as a rejected file.
    const std::vector<Case> cases = {
        // A build tree, or a machine whose rule was removed: the rule itself and how to apply it.
        {"no permission on the USB device, no rule installed",
         report({denied_open}, {}, {denied_node}),
         {denied_line},
         {denied_detail}},
        {"no permission, no rule installed, in the terminal",
         report({denied_open}, {}, {denied_node}),
         {denied_line},
         {"Module 1740000NOP: could not be opened (" + open_text +
          "). Install the udev rule above, then run the listing again."},
         Audience::terminal},
        // Reached over SSH, from a service or a script: the rule gives the seat and plugdev only.
        {"the rule installed, the user neither at the seat nor in plugdev",
         with_access(report({denied_open}, {}, {denied_node}), {installed_rule, "ana", false, false, false}),
         {"No permission to open the USB device of the attached module: the udev rule gives FrontPanel modules to "
          "the user at the seat and to the group plugdev, and ana is neither. Join plugdev, then log in again: sudo "
          "adduser ana plugdev"},
         {"Module 1740000NOP: could not be opened (" + open_text +
          "). Join plugdev as above, log in again, then refresh."}},
        {"the rule installed, the user added to plugdev after logging in",
         with_access(report({denied_open}, {}, {denied_node}), {installed_rule, "ana", false, true, false}),
         {"No permission to open the USB device of the attached module: ana is in the group plugdev, but this "
          "login began before that. Log out and in again."},
         {"Module 1740000NOP: could not be opened (" + open_text + "). Log in again, then run the listing again."},
         Audience::terminal},
        // The rule reaches only modules plugged in or triggered after it was installed.
        {"the rule installed, the user at the seat, the node not given to anyone yet",
         with_access(report({denied_open}, {}, {denied_node}), {installed_rule, "ana", false, false, true}),
         {"No permission to open the USB device of the attached module, though the udev rule is installed and "
          "gives it to you at the seat: the rule has not reached it yet (/dev/bus/usb/001/004: group root, mode "
          "0664, no ACL entry for ana). Reconnect the unit, or apply the rule to the attached modules: sudo udevadm "
          "trigger --subsystem-match=usb --attr-match=idVendor=151f"},
         {"Module 1740000NOP: could not be opened (" + open_text +
          "). Reconnect the unit or apply the rule as above, then refresh."}},
        {"the rule in /etc, the user in plugdev, two nodes not given yet",
         with_access(report({}, {}, {denied_node, {"/dev/bus/usb/001/005", false, ""}}, present_file, 0),
                     {"/etc/udev/rules.d/60-fenwir-tessaro.rules", "ana", true, true, false}),
         {"No permission to open 2 USB devices of the attached modules, though the udev rule is installed and gives "
          "them to you through the group plugdev: the rule has not reached them yet. Reconnect the units, or apply "
          "the rule to the attached modules: sudo udevadm trigger --subsystem-match=usb --attr-match=idVendor=151f"},
         {}},
        // Windows has no udev: its driver, and a unit held by another program.
        {"no permission on Windows",
         report({denied_open}, {}, {{"", false, ""}}),
         {"No permission to open the USB device of the attached module: check that the vendor's FrontPanel USB "
          "driver is installed, and close any other program using the unit."},
         {"Module 1740000NOP: could not be opened (" + open_text +
          "). Install the vendor's FrontPanel USB driver, close any other program using the unit, then run the "
          "listing again."},
         Audience::terminal,
         Os::windows},
        {"a module that will not open, with access",
         report({{"1740000NOP", Step::open, open_text}}),
         {"1 module could not be opened; check the USB cable and power."},
         {"Module 1740000NOP: could not be opened (" + open_text +
          "). Check the USB cable and power, close any other program using the unit, then refresh."}},
        {"a module that will not open, on Windows",
         report({{"1740000NOP", Step::open, open_text}}),
         {"1 module could not be opened; check the USB cable and power, that the vendor's FrontPanel USB driver is "
          "installed, and that no other program holds the unit."},
         {"Module 1740000NOP: could not be opened (" + open_text +
          "). Check the USB cable and power and the vendor's USB driver, close any other program using the unit, "
          "then refresh."},
         Audience::window,
         Os::windows},
        {"the FPGA file missing",
         report({{"A1", Step::fpga_load, "FPGA configuration failed with error : -7"},
                 {"B2", Step::fpga_load, "FPGA configuration failed with error : -7"}},
                {}, one_device, file_in(FpgaFileState::missing)),
         {"The FPGA file dalo7310a75.bit is missing from /usr/lib/fenwir-tessaro/resources; reinstall the program."},
         {"Module A1: the FPGA file dalo7310a75.bit is missing from /usr/lib/fenwir-tessaro/resources (FPGA "
          "configuration failed with error : -7). Reinstall the program.",
          "Module B2: the FPGA file dalo7310a75.bit is missing from /usr/lib/fenwir-tessaro/resources (FPGA "
          "configuration failed with error : -7). Reinstall the program."}},
        {"the FPGA file missing on Windows, where there is no installer to run again",
         report({{"A1", Step::fpga_load, "FPGA configuration failed with error : -7"}}, {}, one_device,
                file_in(FpgaFileState::missing, windows_folder)),
         {"The FPGA file dalo7310a75.bit is missing from C:\\Tessaro\\resources; put NAVRO's dalo7310a75.bit there."},
         {"Module A1: the FPGA file dalo7310a75.bit is missing from C:\\Tessaro\\resources (FPGA configuration "
          "failed with error : -7). Put NAVRO's dalo7310a75.bit there."},
         Audience::window,
         Os::windows},
        {"the FPGA file empty",
         report({{"A1", Step::fpga_load, "FPGA configuration failed with error : -6"}}, {}, one_device,
                file_in(FpgaFileState::empty)),
         {"The FPGA file dalo7310a75.bit in /usr/lib/fenwir-tessaro/resources is empty; reinstall the program."},
         {"Module A1: the FPGA file dalo7310a75.bit in /usr/lib/fenwir-tessaro/resources is empty (FPGA "
          "configuration failed with error : -6). Reinstall the program."}},
        {"resources a file, not a folder, on Windows",
         report({{"A1", Step::fpga_load, "FPGA configuration failed with error : -7"}}, {}, one_device,
                file_in(FpgaFileState::resources_not_a_folder, windows_folder)),
         {"C:\\Tessaro\\resources is a file, not the folder that holds the FPGA file dalo7310a75.bit; put a folder "
          "named resources in its place, with NAVRO's dalo7310a75.bit in it."},
         {"Module A1: C:\\Tessaro\\resources is a file, not the folder that holds the FPGA file dalo7310a75.bit "
          "(FPGA configuration failed with error : -7). Put a folder named resources in its place, with NAVRO's "
          "dalo7310a75.bit in it."},
         Audience::window,
         Os::windows},
        {"resources a file, not a folder, on Linux",
         report({{"A1", Step::fpga_load, "FPGA configuration failed with error : -7"}}, {}, one_device,
                file_in(FpgaFileState::resources_not_a_folder)),
         {"/usr/lib/fenwir-tessaro/resources is a file, not the folder that holds the FPGA file dalo7310a75.bit; "
          "reinstall the program."},
         {"Module A1: /usr/lib/fenwir-tessaro/resources is a file, not the folder that holds the FPGA file "
          "dalo7310a75.bit (FPGA configuration failed with error : -7). Reinstall the program."}},
        {"the FPGA load rejected",
         report({{"A1", Step::fpga_load, "FPGA configuration failed with error : -3"}}),
         {"1 module rejected the FPGA file; power-cycle the unit."},
         {"Module A1: rejected the FPGA file (FPGA configuration failed with error : -3). Power-cycle the unit, "
          "then refresh; if it persists, reinstall the program."}},
        {"the FPGA load rejected, in the terminal",
         report({{"A1", Step::fpga_load, "FPGA configuration failed with error : -3"}}),
         {"1 module rejected the FPGA file; power-cycle the unit."},
         {"Module A1: rejected the FPGA file (FPGA configuration failed with error : -3). Power-cycle the unit, "
          "then run the listing again; if it persists, reinstall the program."},
         Audience::terminal},
        {"no host interface",
         report({{"A1", Step::host_interface, "FrontPanel is not supported in this FPGA configuration."}}),
         {"1 module did not start the FPGA design's host interface; reinstall the program."},
         {"Module A1: the FPGA design did not start its host interface (FrontPanel is not supported in this FPGA "
          "configuration.). Reinstall the program so that the FPGA file is the right one."}},
        {"an MCU that never becomes idle",
         report({{"1740000MCU", Step::mcu_wait, "MCU is not idle"}}, {}, one_device, present_file, 2),
         {"1 unit's controller did not become ready; power-cycle the unit."},
         {"Module 1740000MCU: the unit's controller did not become ready within 3 s (MCU is not idle). Power-cycle "
          "the unit, then refresh."}},
        // A wait that ran out on a failed wire-out update: the unit stopped answering.
        {"a unit unplugged during its MCU wait, beside a busy one",
         report(
             {{"1740000OFF", Step::mcu_wait, "MCU is not idle", -8}, {"1740000MCU", Step::mcu_wait, "MCU is not idle"}},
             {}, one_device, present_file, 2),
         {"1 module stopped answering: its wire-outs could not be read; check the USB cable and power.",
          "1 unit's controller did not become ready; power-cycle the unit."},
         {"Module 1740000OFF: its wire-outs could not be read, FrontPanel code -8 (MCU is not idle). Check the "
          "USB cable and power, then refresh.",
          "Module 1740000MCU: the unit's controller did not become ready within 3 s (MCU is not idle). "
          "Power-cycle the unit, then refresh."}},
        {"two units unplugged during their MCU wait",
         report({{"A1", Step::mcu_wait, "MCU is not idle", -8}, {"B2", Step::mcu_wait, "MCU is not idle", -8}}, {},
                one_device, present_file, 2),
         {"2 modules stopped answering: their wire-outs could not be read; check the USB cable and power."},
         {"Module A1: its wire-outs could not be read, FrontPanel code -8 (MCU is not idle). Check the USB cable "
          "and power, then refresh.",
          "Module B2: its wire-outs could not be read, FrontPanel code -8 (MCU is not idle). Check the USB cable "
          "and power, then refresh."}},
        // The vendor's library cannot configure a unit with the stand-in: no power-cycling helps.
        {"the stand-in FPGA file in the package's folder, with the vendor's library",
         with_stand_in(report({{"A1", Step::fpga_load, "FPGA configuration failed with error : -6"}})),
         {"The FPGA file dalo7310a75.bit in /usr/lib/fenwir-tessaro/resources is the development stand-in, not "
          "NAVRO's, so no unit can be configured. Install NAVRO's dalo7310a75.bit: sudo update-alternatives "
          "--install /usr/lib/fenwir-tessaro/resources/dalo7310a75.bit fenwir-tessaro-fpga-file "
          "/path/to/dalo7310a75.bit 50"},
         {"Module A1: rejected the FPGA file (FPGA configuration failed with error : -6). Install NAVRO's FPGA "
          "file (see above), then refresh."}},
        {"the stand-in FPGA file elsewhere, before any unit failed",
         with_stand_in(report(), "/opt/tessaro/resources"),
         {"The FPGA file dalo7310a75.bit in /opt/tessaro/resources is the development stand-in, not NAVRO's, so "
          "no unit can be configured. Put NAVRO's dalo7310a75.bit in its place."},
         {}},
        {"the stand-in FPGA file on Windows, with the vendor's DLL",
         with_stand_in(report({{"A1", Step::fpga_load, "FPGA configuration failed with error : -6"}}), windows_folder),
         {"The FPGA file dalo7310a75.bit in C:\\Tessaro\\resources is the development stand-in, not NAVRO's, so no "
          "unit can be configured. Put NAVRO's dalo7310a75.bit in its place, in the resources folder beside the "
          "program."},
         {"Module A1: rejected the FPGA file (FPGA configuration failed with error : -6). Install NAVRO's FPGA "
          "file (see above), then run the listing again."},
         Audience::terminal,
         Os::windows},
        {"the stand-in FPGA file with the simulator, which loads it",
         with_stand_in(report(), package_folder, true),
         {},
         {}},
        {"a device on the bus that FrontPanel did not find",
         report({}, {}, {{"/dev/bus/usb/001/004", true, ""}, {"/dev/bus/usb/001/009", true, ""}}),
         {"1 USB device of the FPGA modules is attached but FrontPanel did not find it; reconnect the unit."},
         {}},
        {"devices on the bus that FrontPanel did not find",
         report({}, {}, {{"a", true, ""}, {"b", true, ""}, {"c", true, ""}}, present_file, 0),
         {"3 USB devices of the FPGA modules are attached but FrontPanel did not find them; reconnect the unit."},
         {}},
        // The udev rule reaches only modules plugged in after it: one module is denied, another does
        // not open for a reason of its own. The bus names each device by its serial.
        {"one module without permission, another that does not open",
         report({denied_open, {"1740000CBL", Step::open, open_text}}, {},
                {{"/dev/bus/usb/001/004", true, "1740000JOK"},
                 {"/dev/bus/usb/001/005", false, "1740000NOP"},
                 {"/dev/bus/usb/001/006", true, "1740000CBL"}},
                present_file, 3),
         {denied_line, "1 module could not be opened; check the USB cable and power."},
         {denied_detail,
          "Module 1740000CBL: could not be opened (" + open_text +
              "). Check the USB cable and power, close any other program using the unit, then refresh."}},
        // A bus that names no serials: which module lacks permission cannot be told, only how many.
        {"more modules that do not open than devices without permission, serials unknown",
         report({denied_open, {"1740000CBL", Step::open, open_text}}, {},
                {{"/dev/bus/usb/001/005", false, ""}, {"/dev/bus/usb/001/006", true, ""}}, present_file, 2),
         {denied_line, "1 module could not be opened; check the USB cable and power."},
         {"Module 1740000NOP: could not be opened (" + open_text +
              "). If it is the module without permission, install the udev rule above; otherwise check the USB "
              "cable and power, then refresh.",
          "Module 1740000CBL: could not be opened (" + open_text +
              "). If it is the module without permission, install the udev rule above; otherwise check the USB "
              "cable and power, then refresh."}},
        {"as many modules that do not open as devices without permission, serials unknown",
         report({{"A1", Step::open, open_text}, {"B2", Step::open, open_text}}, {},
                {{"a", false, ""}, {"b", false, ""}}, present_file, 2),
         {"No permission to open 2 USB devices of the attached modules; install the udev rule: " + rule_command},
         {"Module A1: could not be opened (" + open_text + "). Install the udev rule above, then refresh.",
          "Module B2: could not be opened (" + open_text + "). Install the udev rule above, then refresh."}},
        // No inventory ever runs without a resource folder: what is true of the program's place.
        {"no resource folder: started through a link",
         without_resources({Cause::through_link, "/opt/tessaro/bin/fenwir-tessaro"}),
         {"The program was started through a symbolic link, so it trusts no folder beside it and cannot look for "
          "units. Start it by its real path: /opt/tessaro/bin/fenwir-tessaro"},
         {}},
        {"no resource folder: a build folder not laid out as installed",
         without_resources({Cause::build_folder, "/home/ana/src/tessaro/build/release"}),
         {"The program in /home/ana/src/tessaro/build/release is a build that looks for its resources only where it "
          "is installed, not in its build folder, so it cannot look for units. Install it, then start the installed "
          "program: sudo cmake --install /home/ana/src/tessaro/build/release --prefix /opt/fenwir-tessaro && "
          "/opt/fenwir-tessaro/bin/fenwir-tessaro"},
         {}},
        {"no resource folder: an install without its resources",
         without_resources({Cause::not_installed, "/usr/local/lib/fenwir-tessaro"}),
         {"The program's resources folder, /usr/local/lib/fenwir-tessaro, is missing (the FrontPanel library and the "
          "FPGA file dalo7310a75.bit belong in it), so it cannot look for units. Reinstall the program."},
         {},
         Audience::terminal},
        {"no resource folder: the start path unknown",
         without_resources({}),
         {"The program could not tell the path it was started by, so it found no resources folder and cannot look "
          "for units. Start it by its full path."},
         {}},
        {"a module of another board",
         report({}, {{"1723000ABC", 24}}),
         {"1 attached module is a different board (model 24), not a NAVRO unit."},
         {"Module 1723000ABC is a different board (model 24). Nothing to do: it is not a NAVRO unit."}},
        {"every kind at once, one line per kind",
         report({{"M1", Step::mcu_wait, "MCU is not idle"},
                 {"O1", Step::open, open_text},
                 {"M2", Step::mcu_wait, "MCU is not idle"}},
                {{"X1", 24}, {"X2", 0}, {"X3", 24}}),
         {"1 module could not be opened; check the USB cable and power.",
          "The controllers of 2 units did not become ready; power-cycle the units.",
          "3 attached modules are different boards (model 24, 0), not a NAVRO unit."},
         {"Module M1: the unit's controller did not become ready within 3 s (MCU is not idle). Power-cycle the "
          "unit, then refresh.",
          "Module O1: could not be opened (" + open_text +
              "). Check the USB cable and power, close any other program using the unit, then refresh.",
          "Module M2: the unit's controller did not become ready within 3 s (MCU is not idle). Power-cycle the "
          "unit, then refresh.",
          "Module X1 is a different board (model 24). Nothing to do: it is not a NAVRO unit.",
          "Module X2 is a different board (model 0). Nothing to do: it is not a NAVRO unit.",
          "Module X3 is a different board (model 24). Nothing to do: it is not a NAVRO unit."}},
    };
    using Kind = tessaro::AdviceLine::Kind;
    for (const Case& c : cases) {
        // Computed once for each row and split twice below, so both comparisons look at the same
        // advice.
        const auto advice = tessaro::advice(c.report, c.audience, c.os);
        // EXPECT lets the loop go on, so one wrong row does not hide the others. The last row also
        // fixes how models are named: 24, 0 and 24 become "model 24, 0", each once, while the
        // count stays 3.
        EXPECT_EQ(texts(advice, Kind::problem), c.problems) << c.name;
        // Details follow the report, the failures first and then the other modules. The last row
        // mixes the kinds to show it and expects M1, O1, M2, X1, X2, X3.
        EXPECT_EQ(texts(advice, Kind::detail), c.details) << c.name;
    }
}

// An inventory that did not take the inventory lock looked at no module: the lock alone is told,
// with what fits why it was not taken.
TEST(Advice, TellsTheLockAloneWhenTheInventoryDidNotTakeIt)
{
    using State = tessaro::InventoryLockOutcome::State;
    // The lock for the whole machine. The rows pair it with false and the build folder's lock with
    // true, and that flag chooses between reinstalling the program and building it again.
    const std::string machine = "/run/lock/fenwir-tessaro-inventory.lock";
    // Lies in a user's own build tree, so the advice expected for it names no administrator.
    const std::string build = "/home/ana/tessaro/build/dev/fenwir-tessaro-inventory.lock";
    // Puts the lock outcome on a report that has other things to tell, a module that did not open
    // and one of another board. Without a lock outcome both would give lines of their own.
    const auto locked = [](tessaro::InventoryLockOutcome lock) {
        DiagnosticsReport r = report({denied_open}, {{"1723000ABC", 24}});
        r.lock = std::move(lock);
        return r;
    };
    // Three remedies are told apart. With timed_out another inventory still holds the lock, and
    // closing that one is enough. With refused and no last flag, something unusable stands in its
    // place and has to be removed first. With refused and true nothing is there, so the lock only
    // needs to be made. Keep the order of the rows: the check after the loop takes the fourth by
    // its index.
    const std::vector<Case> cases = {
        {"held too long",
         locked({{machine, false}, State::timed_out, machine + ": still held by another inventory"}),
         {"Another inventory (a window or a listing, of any user) held the inventory lock " + machine +
          " too long, so no unit was looked for; close it, then run the listing again."},
         {},
         Audience::terminal},
        {"planted by another user",
         locked({{machine, false}, State::refused, machine + ": owned by user 1000, not by root"}),
         {"The inventory lock cannot be used (" + machine +
          ": owned by user 1000, not by root), so no unit was looked for; ask the administrator to remove it and "
          "reinstall the program."},
         {}},
        {"the build folder's, planted",
         locked({{build, true}, State::refused, build + ": not a plain file"}),
         {"The inventory lock cannot be used (" + build +
          ": not a plain file), so no unit was looked for; remove it and build the program again."},
         {}},
        // Nothing to remove: made as the package makes it.
        {"missing",
         locked({{machine, false}, State::refused, machine + ": No such file or directory", true}),
         {"The inventory lock " + machine +
          " is missing, so no unit was looked for; ask the administrator to reinstall the program, or to make it: "
          "sudo install -m 0644 -o root -g root /dev/null " +
          machine},
         {}},
        {"the build folder's, missing",
         locked({{build, true}, State::refused, build + ": No such file or directory", true}),
         {"The inventory lock " + build +
          " is missing, so no unit was looked for; build the program again, which makes it."},
         {}},
    };
    using Kind = tessaro::AdviceLine::Kind;
    for (const Case& c : cases) {
        const auto advice = tessaro::advice(c.report, c.audience, c.os);
        EXPECT_EQ(texts(advice, Kind::problem), c.problems) << c.name;
        // All five rows leave the details empty, so neither the failed module nor the other board
        // may be mentioned.
        EXPECT_EQ(texts(advice, Kind::detail), c.details) << c.name;
    }
    // Row 3 is the missing machine lock, asked for again because the loop compares only flattened
    // text and cannot see which part is the command.
    const auto missing = tessaro::advice(cases[3].report, Audience::terminal, Os::linux_os);
    // ASSERT ends the test here when the list is empty, before the next line reads its first
    // element.
    ASSERT_EQ(missing.size(), 1u);
    // The command has to be the last part and have its own role, so that what a user copies, from
    // "sudo install" to the lock's path, has no words of the sentence in it.
    EXPECT_EQ(missing[0].parts.back().role, tessaro::AdvicePart::Role::command);
}

// Works on the JSON form, where a part that is a serial or a command says so in its role. The
// parts are gathered over all lines in order, then compared as two lists.
TEST(Advice, MarksEachSerialAndTheCommandSoThatTheyCanBeSetApart)
{
    // U+202E, right-to-left override: a page keeps it to the serial.
    const std::string serial =
        "AB\u202E"
        "CD";
    // One serial serves both a module that does not open and a module of another board, so both
    // sorts of detail line have to mark it. The denied device is what brings the command into the
    // advice.
    const nlohmann::json advice = tessaro::advice_json(tessaro::advice(
        report({{serial, Step::open, open_text}}, {{serial, 24}}, {{"/dev/bus/usb/001/004", false, ""}}),
        Audience::window));
    std::vector<std::string> serials;
    std::vector<std::string> commands;
    for (const nlohmann::json& line : advice) {
        EXPECT_TRUE(line["kind"] == "problem" || line["kind"] == "detail") << line.dump();
        for (const nlohmann::json& part : line["parts"]) {
            // A part of plain words has no role. `part` is const, and the const operator[] of
            // nlohmann::json needs the key to exist, so value with an empty default is used
            // instead.
            if (part.value("role", "") == "serial") serials.push_back(part["text"]);
            if (part.value("role", "") == "command") commands.push_back(part["text"]);
        }
    }
    // One entry comes from the detail of the failed module and one from that of the other board.
    // The override character is expected unchanged, not replaced or escaped away.
    EXPECT_EQ(serials, (std::vector<std::string>{serial, serial}));
    // A single entry, since only the problem line carries the command.
    EXPECT_EQ(commands, std::vector<std::string>{rule_command});
    // Compares the first line as exact text. nlohmann::json sorts the keys of an object, so "kind"
    // stands before "parts" and "role" before "text" in whatever order they were set. A plain part
    // has no "role" key at all, not an empty one. Dumping rule_command through the library gives
    // its double quotes the same escapes as in the advice.
    EXPECT_EQ(advice[0].dump(),
              R"({"kind":"problem","parts":[{"text":"No permission to open the USB device of the attached module; )"
              R"(install the udev rule: "},{"role":"command","text":)" +
                  nlohmann::json(rule_command).dump() + "}]}");
}

// A path that needs quoting stays one word of the command a user copies.
TEST(Advice, QuotesPathsInCommands)
{
    // The path holds a space, which would split it into two words, and a single quote, which would
    // end a simple pair of quotes around it.
    const auto advice = tessaro::advice(
        without_resources({MissingResources::Cause::through_link, "/home/ana/my tools/it's/fenwir-tessaro"}),
        Audience::terminal);
    // Expects the line about the link alone, and guards the indexing below.
    ASSERT_EQ(advice.size(), 1u);
    EXPECT_EQ(advice[0].parts.back().role, tessaro::AdvicePart::Role::command);
    // Inside single quotes a shell has no escape, so each quote in the path becomes '\'': close,
    // an escaped quote, open again. Thus it's turns into it'\''s, and the shell reads back the
    // path as it was. The path in the table's row for a link has no such characters and is
    // expected without quotes.
    EXPECT_EQ(advice[0].parts.back().text, R"('/home/ana/my tools/it'\''s/fenwir-tessaro')");
}

}  // namespace
