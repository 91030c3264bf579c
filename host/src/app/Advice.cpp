#include "Advice.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "SharedFacts.h"
#include "UdevRule.h"
#include "navro/report.h"

namespace tessaro {
namespace {

using nlohmann::json;

// How the page suggests installing the packaged rule, for a program run without its package.
std::string udev_rule_command()
{
    return "echo '" + std::string(udev_rule::rule) + "' | sudo tee /etc/udev/rules.d/" +
           std::string(udev_rule::file_name) + " && sudo udevadm control --reload-rules && sudo udevadm trigger";
}

std::string counted(std::size_t n, const char* one, const char* many)
{
    return n == 1 ? std::string("1 ") + one : std::to_string(n) + " " + many;
}

std::string modules(std::size_t n)
{
    return counted(n, "module", "modules");
}

// A member as the page would write it: text as it is, anything else as JSON writes it.
std::string plain(const json& value)
{
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    return value.dump();
}

const json& array_at(const json& object, const char* key)
{
    static const json none = json::array();
    if (!object.is_object()) return none;
    const auto found = object.find(key);
    return found != object.end() && found->is_array() ? *found : none;
}

std::string text_at(const json& object, const char* key)
{
    if (!object.is_object()) return "";
    const auto found = object.find(key);
    return found == object.end() ? "" : plain(*found);
}

// The package's resources folder, where the FPGA file is a link that update-alternatives manages.
std::string package_resources()
{
    return "/usr/lib/" + std::string(config::executable_name) + "/resources";
}

// A wait that ran out on a failed wire-out update: the unit stopped answering, its controller is
// not to blame.
bool unread(const json& failure)
{
    const auto code = failure.find("frontpanel_code");
    return code != failure.end() && code->is_number_integer() && code->get<long long>() != 0;
}

bool denied(const json& device)
{
    const auto accessible = device.find("accessible");
    return accessible != device.end() && accessible->is_boolean() && !accessible->get<bool>();
}

json problem(std::string text)
{
    return {{"kind", "problem"}, {"parts", json::array({{{"text", std::move(text)}}})}};
}

json detail(const std::string& serial, const std::string& rest)
{
    return {{"kind", "detail"},
            {"parts", json::array({{{"text", "Module "}}, {{"role", "serial"}, {"text", serial}}, {{"text", rest}}})}};
}

}  // namespace

json advice_json(const json& report)
{
    json lines = json::array();
    if (!report.is_object()) return lines;

    const json& failures = array_at(report, "failures");
    const json& others = array_at(report, "other_modules");
    const json bus = report.value("bus", json());
    const json& devices = array_at(bus, "devices");
    const json file = report.value("fpga_file", json::object());
    const std::string state = text_at(file, "state");
    const std::string name = text_at(file, "name");
    const bool file_unusable = state == "missing" || state == "empty" || state == "unreadable";
    const std::string folder = text_at(file, "folder");
    const std::string file_text = state == "empty"        ? "The FPGA file " + name + " in " + folder + " is empty"
                                  : state == "unreadable" ? "The FPGA file " + name + " in " + folder + " cannot be read"
                                                          : "The FPGA file " + name + " is missing from " + folder;

    // No resource folder, so no FPGA file and no inventory: nothing else in the report means anything.
    if (file.is_object() && file.contains("folder") && file["folder"].is_null()) {
        lines.push_back(
            problem("The program did not find its resources folder (the FrontPanel library and the FPGA "
                    "file " +
                    name +
                    "), so it cannot look for units. Start it by its own path, not through a symbolic "
                    "link; if it still says this, reinstall the program."));
        return lines;
    }

    // An inventory that could not take the inventory lock looked at no module: only the lock is told.
    const json lock = report.value("lock", json());
    if (const std::string lock_state = text_at(lock, "state"); lock_state == "refused" || lock_state == "timed_out") {
        const bool build_folder = text_at(lock, "scope") == "build_folder";
        lines.push_back(problem(
            lock_state == "timed_out"
                ? "Another inventory (a window or a listing, of any user) held the inventory lock " +
                      text_at(lock, "place") + " too long, so no unit was looked for; close it, then refresh."
                : "The inventory lock cannot be used (" + text_at(lock, "problem") +
                      "), so no unit was looked for; " +
                      (build_folder ? "remove it and build the program again."
                                    : "ask the administrator to remove it and reinstall the program.")));
        return lines;
    }

    // The simulator configures with the development stand-in; any other FrontPanel library cannot.
    const json frontpanel = report.value("frontpanel", json());
    const bool stand_in = file.value("stand_in", false) == true && frontpanel.is_object() &&
                          frontpanel.value("simulator", json()) == false;
    if (stand_in) {
        const std::string text = "The FPGA file " + name + " in " + folder +
                                 " is the development stand-in, not NAVRO's, so no unit can be configured.";
        if (folder == package_resources()) {
            json line = problem(text + " Install NAVRO's " + name + ": ");
            line["parts"].push_back(
                {{"role", "command"},
                 {"text", "sudo update-alternatives --install " + package_resources() + "/" + name + " " +
                              std::string(config::executable_name) + "-fpga-file /path/to/" + name + " 50"}});
            lines.push_back(std::move(line));
        } else {
            lines.push_back(problem(text + " Put NAVRO's " + name + " in its place."));
        }
    }

    std::vector<const json*> denied_devices;
    for (const json& device : devices) {
        if (device.is_object() && denied(device)) denied_devices.push_back(&device);
    }
    const std::size_t denied_count = denied_devices.size();
    if (denied_count > 0) {
        json line =
            problem("No permission to open " +
                    (denied_count == 1 ? std::string("the USB device") : counted(denied_count, "", "USB devices")) +
                    " of the attached " + (denied_count == 1 ? "module" : "modules") +
                    "; install the udev rule, then reconnect: ");
        line["parts"].push_back({{"role", "command"}, {"text", udev_rule_command()}});
        lines.push_back(std::move(line));
    }

    // Devices on the bus that FrontPanel did not enumerate at all, though this user may open them.
    const auto units = report.value("units", json(0));
    const std::size_t enumerated =
        (units.is_number_integer() && units.get<long long>() > 0 ? units.get<std::size_t>() : 0) + others.size();
    if (denied_count == 0 && devices.size() > enumerated) {
        const std::size_t unseen = devices.size() - enumerated;
        lines.push_back(problem(counted(unseen, "USB device", "USB devices") + " of the FPGA modules " +
                                (unseen == 1 ? "is" : "are") + " attached but FrontPanel did not find " +
                                (unseen == 1 ? "it" : "them") + "; reconnect the unit."));
    }

    const auto by_step = [&](const char* step) {
        std::vector<const json*> found;
        for (const json& failure : failures) {
            if (text_at(failure, "step") == step) found.push_back(&failure);
        }
        return found;
    };

    // A module that did not open is told by its own device on the bus, found by its serial: the
    // udev rule reaches only modules plugged in after it, so one may be denied and the next not.
    std::map<std::string, const json*> device_by_serial;
    for (const json& device : devices) {
        const std::string serial = text_at(device, "serial");
        if (device.is_object() && device.contains("serial") && device["serial"].is_string() && !serial.empty()) {
            device_by_serial[serial] = &device;
        }
    }
    const auto device_of = [&](const json& failure) -> const json* {
        const auto found = device_by_serial.find(text_at(failure, "fpga_serial"));
        return found == device_by_serial.end() ? nullptr : found->second;
    };
    const std::vector<const json*> opened = by_step("open");
    const auto unmatched = static_cast<std::size_t>(
        std::count_if(opened.begin(), opened.end(), [&](const json* f) { return device_of(*f) == nullptr; }));
    const auto denied_unmatched =
        static_cast<std::size_t>(std::count_if(denied_devices.begin(), denied_devices.end(), [&](const json* device) {
            return std::none_of(opened.begin(), opened.end(), [&](const json* f) { return device_of(*f) == device; });
        }));
    enum class OpenCause { denied, cable, either };
    const auto open_cause = [&](const json& failure) {
        if (const json* device = device_of(failure)) return denied(*device) ? OpenCause::denied : OpenCause::cable;
        if (denied_unmatched == 0) return OpenCause::cable;
        // Without serials only the counts tell: as many denied devices as modules, all denied.
        return unmatched <= denied_unmatched ? OpenCause::denied : OpenCause::either;
    };
    // Of the modules no device names, those beyond the denied devices left are not denied.
    const std::size_t cables =
        static_cast<std::size_t>(std::count_if(
            opened.begin(), opened.end(),
            [&](const json* f) { return device_of(*f) != nullptr && open_cause(*f) == OpenCause::cable; })) +
        (unmatched > denied_unmatched ? unmatched - denied_unmatched : 0);
    if (cables > 0) lines.push_back(problem(modules(cables) + " could not be opened; check the USB cable and power."));

    if (const std::size_t loads = by_step("fpga_load").size(); loads > 0 && !stand_in) {
        lines.push_back(problem(file_unusable ? file_text + "; reinstall the program."
                                              : modules(loads) + " rejected the FPGA file; power-cycle the " +
                                                    (loads == 1 ? "unit." : "units.")));
    }
    if (const std::size_t hosts = by_step("host_interface").size(); hosts > 0) {
        lines.push_back(
            problem(modules(hosts) + " did not start the FPGA design's host interface; reinstall the program."));
    }
    const std::vector<const json*> waited = by_step("mcu_wait");
    const auto lost =
        static_cast<std::size_t>(std::count_if(waited.begin(), waited.end(), [](const json* f) { return unread(*f); }));
    if (lost > 0) {
        lines.push_back(problem(modules(lost) + " stopped answering: " + (lost == 1 ? "its" : "their") +
                                " wire-outs could not be read; check the USB cable and power."));
    }
    if (const std::size_t waits = waited.size() - lost; waits > 0) {
        lines.push_back(problem((waits == 1 ? std::string("1 unit's controller")
                                            : "The controllers of " + std::to_string(waits) + " units") +
                                " did not become ready; power-cycle the " + (waits == 1 ? "unit." : "units.")));
    }
    if (!others.empty()) {
        std::vector<std::string> models;
        for (const json& other : others) {
            const std::string model = text_at(other, "model");
            if (std::find(models.begin(), models.end(), model) == models.end()) models.push_back(model);
        }
        std::string listed;
        for (const std::string& model : models) listed += (listed.empty() ? "" : ", ") + model;
        lines.push_back(
            problem((others.size() == 1 ? std::string("1 attached module is a different board")
                                        : std::to_string(others.size()) + " attached modules are different boards") +
                    " (model " + listed + "), not a NAVRO unit."));
    }

    for (const json& failure : failures) {
        const std::string step = text_at(failure, "step");
        std::string what;
        std::string advice;
        if (step == "open") {
            what = "could not be opened";
            switch (open_cause(failure)) {
                case OpenCause::denied:
                    advice = "Install the udev rule above, then reconnect the unit.";
                    break;
                case OpenCause::cable:
                    advice = "Check the USB cable and power, close any other program using the unit, then refresh.";
                    break;
                case OpenCause::either:
                    advice =
                        "If it is the module without permission, install the udev rule above and reconnect it; "
                        "otherwise check the USB cable and power, then refresh.";
                    break;
            }
        } else if (step == "fpga_load") {
            what = file_unusable ? "the" + file_text.substr(3) : "rejected the FPGA file";
            advice = file_unusable ? "Reinstall the program."
                     : stand_in    ? "Install NAVRO's FPGA file (see above), then refresh."
                                   : "Power-cycle the unit, then refresh; if it persists, reinstall the program.";
        } else if (step == "host_interface") {
            what = "the FPGA design did not start its host interface";
            advice = "Reinstall the program so that the FPGA file is the right one.";
        } else if (step == "mcu_wait" && unread(failure)) {
            what = "its wire-outs could not be read, FrontPanel code " + text_at(failure, "frontpanel_code");
            advice = "Check the USB cable and power, then refresh.";
        } else if (step == "mcu_wait") {
            what = "the unit's controller did not become ready within " +
                   std::to_string(navro::mcu_idle_limit.count()) + " s";
            advice = "Power-cycle the unit, then refresh.";
        } else {
            what = "did not come up";
            advice = "Power-cycle the unit, then refresh.";
        }
        const std::string message = text_at(failure, "message");
        lines.push_back(detail(text_at(failure, "fpga_serial"),
                               ": " + what + (message.empty() ? "" : " (" + message + ")") + ". " + advice));
    }
    for (const json& other : others) {
        lines.push_back(detail(
            text_at(other, "fpga_serial"),
            " is a different board (model " + text_at(other, "model") + "). Nothing to do: it is not a NAVRO unit."));
    }
    // Denied devices that FrontPanel never listed have no serial to show; the line above says it.
    return lines;
}

std::string advice_line_text(const json& line)
{
    std::string text;
    for (const json& part : line.at("parts")) text += part.at("text").get<std::string>();
    return text;
}

}  // namespace tessaro
