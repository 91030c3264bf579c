#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Advice.h"

namespace {

using nlohmann::json;

const std::string open_text = "Device could not be opened.  Is one connected?";
const json present_file = {
    {"folder", "/usr/lib/fenwir-tessaro/resources"}, {"name", "dalo7310a75.bit"}, {"state", "present"}};
using List = std::vector<json>;
const List one_device = {{{"accessible", true}, {"devnode", "/dev/bus/usb/001/004"}}};

json report(List failures = {}, List others = {}, List devices = one_device, json file = present_file, int units = 1)
{
    return {{"bus", {{"devices", devices}, {"source", "udev"}}},
            {"failures", failures},
            {"fpga_file", file},
            {"other_modules", others},
            {"units", units}};
}

json failure(const std::string& serial, const std::string& step, const std::string& message, json code = nullptr)
{
    return {{"fpga_serial", serial}, {"frontpanel_code", code}, {"message", message}, {"step", step}};
}

// A report from a FrontPanel library other than the simulator, with the stand-in FPGA file in `folder`.
json with_stand_in(json r, const std::string& folder = "/usr/lib/fenwir-tessaro/resources", bool simulator = false)
{
    r["fpga_file"]["folder"] = folder;
    r["fpga_file"]["stand_in"] = true;
    r["frontpanel"] = {{"path", "/opt/FrontPanel/lib/libokFrontPanel.so"}, {"simulator", simulator}};
    return r;
}

json device(bool accessible, const std::string& devnode, const std::string& serial = "")
{
    json d = {{"accessible", accessible}, {"devnode", devnode}};
    if (!serial.empty()) d["serial"] = serial;
    return d;
}

json file_in(const char* state)
{
    json file = present_file;
    file["state"] = state;
    return file;
}

std::vector<std::string> texts(const json& advice, const char* kind)
{
    std::vector<std::string> out;
    for (const json& line : advice) {
        if (line["kind"] == kind) out.push_back(tessaro::advice_line_text(line));
    }
    return out;
}

const std::string rule_command =
    R"(echo 'SUBSYSTEM=="usb", ENV{DEVTYPE}=="usb_device", ATTR{idVendor}=="151f", TAG+="uaccess", GROUP="plugdev", )"
    R"(MODE="0660"' | )"
    "sudo tee /etc/udev/rules.d/60-fenwir-tessaro.rules && sudo udevadm control --reload-rules && "
    "sudo udevadm trigger";
const std::string denied_line =
    "No permission to open the USB device of the attached module; install the udev rule, then reconnect: " +
    rule_command;

struct Case {
    const char* name;
    json report;
    std::vector<std::string> problems;
    std::vector<std::string> details;
};

TEST(Advice, SaysNothingWhenEveryAttachedModuleIsListed)
{
    for (const json& quiet : {report(), report({}, {}, {}, present_file, 0), json(nullptr), [] {
                                  json r = report();
                                  r["bus"] = nullptr;
                                  return r;
                              }()}) {
        EXPECT_EQ(tessaro::advice_json(quiet), json::array()) << quiet.dump();
    }
}

TEST(Advice, OneLinePerKindOfProblemAndOnePerModule)
{
    const std::vector<Case> cases = {
        {"no permission on the USB device",
         report({failure("1740000NOP", "open", open_text)}, {}, {device(false, "/dev/bus/usb/001/004")}),
         {denied_line},
         {"Module 1740000NOP: could not be opened (" + open_text +
          "). Install the udev rule above, then reconnect the unit."}},
        {"a module that will not open, with access",
         report({failure("1740000NOP", "open", open_text)}),
         {"1 module could not be opened; check the USB cable and power."},
         {"Module 1740000NOP: could not be opened (" + open_text +
          "). Check the USB cable and power, close any other program using the unit, then refresh."}},
        {"the FPGA file missing",
         report({failure("A1", "fpga_load", "FPGA configuration failed with error : -7"),
                 failure("B2", "fpga_load", "FPGA configuration failed with error : -7")},
                {}, one_device, file_in("missing")),
         {"The FPGA file dalo7310a75.bit is missing from /usr/lib/fenwir-tessaro/resources; reinstall the program."},
         {"Module A1: the FPGA file dalo7310a75.bit is missing from /usr/lib/fenwir-tessaro/resources (FPGA "
          "configuration failed with error : -7). Reinstall the program.",
          "Module B2: the FPGA file dalo7310a75.bit is missing from /usr/lib/fenwir-tessaro/resources (FPGA "
          "configuration failed with error : -7). Reinstall the program."}},
        {"the FPGA file empty",
         report({failure("A1", "fpga_load", "FPGA configuration failed with error : -6")}, {}, one_device,
                file_in("empty")),
         {"The FPGA file dalo7310a75.bit in /usr/lib/fenwir-tessaro/resources is empty; reinstall the program."},
         {"Module A1: the FPGA file dalo7310a75.bit in /usr/lib/fenwir-tessaro/resources is empty (FPGA "
          "configuration failed with error : -6). Reinstall the program."}},
        {"the FPGA load rejected",
         report({failure("A1", "fpga_load", "FPGA configuration failed with error : -3")}),
         {"1 module rejected the FPGA file; power-cycle the unit."},
         {"Module A1: rejected the FPGA file (FPGA configuration failed with error : -3). Power-cycle the unit, "
          "then refresh; if it persists, reinstall the program."}},
        {"no host interface",
         report({failure("A1", "host_interface", "FrontPanel is not supported in this FPGA configuration.")}),
         {"1 module did not start the FPGA design's host interface; reinstall the program."},
         {"Module A1: the FPGA design did not start its host interface (FrontPanel is not supported in this FPGA "
          "configuration.). Reinstall the program so that the FPGA file is the right one."}},
        {"an MCU that never becomes idle",
         report({failure("1740000MCU", "mcu_wait", "MCU is not idle")}, {}, one_device, present_file, 2),
         {"1 unit's controller did not become ready; power-cycle the unit."},
         {"Module 1740000MCU: the unit's controller did not become ready within 3 s (MCU is not idle). Power-cycle "
          "the unit, then refresh."}},
        // A wait that ran out on a failed wire-out update: the unit stopped answering.
        {"a unit unplugged during its MCU wait, beside a busy one",
         report({failure("1740000OFF", "mcu_wait", "MCU is not idle", -8),
                 failure("1740000MCU", "mcu_wait", "MCU is not idle")},
                {}, one_device, present_file, 2),
         {"1 module stopped answering: its wire-outs could not be read; check the USB cable and power.",
          "1 unit's controller did not become ready; power-cycle the unit."},
         {"Module 1740000OFF: its wire-outs could not be read, FrontPanel code -8 (MCU is not idle). Check the "
          "USB cable and power, then refresh.",
          "Module 1740000MCU: the unit's controller did not become ready within 3 s (MCU is not idle). "
          "Power-cycle the unit, then refresh."}},
        {"two units unplugged during their MCU wait",
         report({failure("A1", "mcu_wait", "MCU is not idle", -8), failure("B2", "mcu_wait", "MCU is not idle", -8)},
                {}, one_device, present_file, 2),
         {"2 modules stopped answering: their wire-outs could not be read; check the USB cable and power."},
         {"Module A1: its wire-outs could not be read, FrontPanel code -8 (MCU is not idle). Check the USB cable "
          "and power, then refresh.",
          "Module B2: its wire-outs could not be read, FrontPanel code -8 (MCU is not idle). Check the USB cable "
          "and power, then refresh."}},
        // The vendor's library cannot configure a unit with the stand-in: no power-cycling helps.
        {"the stand-in FPGA file in the package's folder, with the vendor's library",
         with_stand_in(report({failure("A1", "fpga_load", "FPGA configuration failed with error : -6")})),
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
        {"the stand-in FPGA file with the simulator, which loads it",
         with_stand_in(report(), "/usr/lib/fenwir-tessaro/resources", true),
         {},
         {}},
        {"a device on the bus that FrontPanel did not find",
         report({}, {}, {device(true, "/dev/bus/usb/001/004"), device(true, "/dev/bus/usb/001/009")}),
         {"1 USB device of the FPGA modules is attached but FrontPanel did not find it; reconnect the unit."},
         {}},
        {"devices on the bus that FrontPanel did not find",
         report({}, {}, {device(true, "a"), device(true, "b"), device(true, "c")}, present_file, 0),
         {"3 USB devices of the FPGA modules are attached but FrontPanel did not find them; reconnect the unit."},
         {}},
        // The udev rule reaches only modules plugged in after it: one module is denied, another does
        // not open for a reason of its own. The bus names each device by its serial.
        {"one module without permission, another that does not open",
         report(
             {failure("1740000NOP", "open", open_text), failure("1740000CBL", "open", open_text)}, {},
             {device(true, "/dev/bus/usb/001/004", "1740000JOK"), device(false, "/dev/bus/usb/001/005", "1740000NOP"),
              device(true, "/dev/bus/usb/001/006", "1740000CBL")},
             present_file, 3),
         {denied_line, "1 module could not be opened; check the USB cable and power."},
         {"Module 1740000NOP: could not be opened (" + open_text +
              "). Install the udev rule above, then reconnect the unit.",
          "Module 1740000CBL: could not be opened (" + open_text +
              "). Check the USB cable and power, close any other program using the unit, then refresh."}},
        // A bus that names no serials: which module lacks permission cannot be told, only how many.
        {"more modules that do not open than devices without permission, serials unknown",
         report({failure("1740000NOP", "open", open_text), failure("1740000CBL", "open", open_text)}, {},
                {device(false, "/dev/bus/usb/001/005"), device(true, "/dev/bus/usb/001/006")}, present_file, 2),
         {denied_line, "1 module could not be opened; check the USB cable and power."},
         {"Module 1740000NOP: could not be opened (" + open_text +
              "). If it is the module without permission, install the udev rule above and reconnect it; otherwise "
              "check the USB cable and power, then refresh.",
          "Module 1740000CBL: could not be opened (" + open_text +
              "). If it is the module without permission, install the udev rule above and reconnect it; otherwise "
              "check the USB cable and power, then refresh."}},
        {"as many modules that do not open as devices without permission, serials unknown",
         report({failure("A1", "open", open_text), failure("B2", "open", open_text)}, {},
                {device(false, "a"), device(false, "b")}, present_file, 2),
         {"No permission to open 2 USB devices of the attached modules; install the udev rule, then reconnect: " +
          rule_command},
         {"Module A1: could not be opened (" + open_text + "). Install the udev rule above, then reconnect the unit.",
          "Module B2: could not be opened (" + open_text + "). Install the udev rule above, then reconnect the unit."}},
        // Started through a symbolic link, or moved out of its install tree: no inventory ever runs.
        {"no resource folder",
         report({}, {}, {device(true, "a"), device(true, "b")},
                {{"folder", nullptr}, {"name", "dalo7310a75.bit"}, {"state", "missing"}}, 0),
         {"The program did not find its resources folder (the FrontPanel library and the FPGA file "
          "dalo7310a75.bit), so it cannot look for units. Start it by its own path, not through a symbolic link; "
          "if it still says this, reinstall the program."},
         {}},
        {"a module of another board",
         report({}, {{{"fpga_serial", "1723000ABC"}, {"model", 24}}}),
         {"1 attached module is a different board (model 24), not a NAVRO unit."},
         {"Module 1723000ABC is a different board (model 24). Nothing to do: it is not a NAVRO unit."}},
        {"every kind at once, one line per kind",
         report({failure("M1", "mcu_wait", "MCU is not idle"), failure("O1", "open", open_text),
                 failure("M2", "mcu_wait", "MCU is not idle")},
                {{{"fpga_serial", "X1"}, {"model", 24}},
                 {{"fpga_serial", "X2"}, {"model", 0}},
                 {{"fpga_serial", "X3"}, {"model", 24}}}),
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
    for (const Case& c : cases) {
        const json advice = tessaro::advice_json(c.report);
        EXPECT_EQ(texts(advice, "problem"), c.problems) << c.name;
        EXPECT_EQ(texts(advice, "detail"), c.details) << c.name;
    }
}

TEST(Advice, MarksEachSerialAndTheCommandSoThatTheyCanBeSetApart)
{
    // U+202E, right-to-left override: a page keeps it to the serial.
    const std::string serial =
        "AB\u202E"
        "CD";
    const json advice =
        tessaro::advice_json(report({failure(serial, "open", open_text)}, {{{"fpga_serial", serial}, {"model", 24}}},
                                    {device(false, "/dev/bus/usb/001/004")}));
    std::vector<std::string> serials;
    std::vector<std::string> commands;
    for (const json& line : advice) {
        for (const json& part : line["parts"]) {
            if (part.value("role", "") == "serial") serials.push_back(part["text"]);
            if (part.value("role", "") == "command") commands.push_back(part["text"]);
        }
    }
    EXPECT_EQ(serials, (std::vector<std::string>{serial, serial}));
    EXPECT_EQ(commands, std::vector<std::string>{rule_command});
}

}  // namespace
