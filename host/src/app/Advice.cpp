#include "Advice.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "SharedFacts.h"
#include "UdevRule.h"
#include "Utf8.h"
#include "navro/inventory.h"

namespace tessaro {
namespace {

using Lines = std::vector<AdviceLine>;
using Role = AdvicePart::Role;
using Cause = MissingResources::Cause;

AdviceLine problem(std::string text, std::optional<std::string> command = std::nullopt)
{
    AdviceLine line{AdviceLine::Kind::problem, {{Role::text, std::move(text)}}};
    if (command) line.parts.push_back({Role::command, std::move(*command)});
    return line;
}

AdviceLine detail(const std::string& serial, std::string rest)
{
    return {AdviceLine::Kind::detail, {{Role::text, "Module "}, {Role::serial, serial}, {Role::text, std::move(rest)}}};
}

std::string counted(std::size_t n, const char* one, const char* many)
{
    return n == 1 ? std::string("1 ") + one : std::to_string(n) + " " + many;
}

std::string modules(std::size_t n)
{
    return counted(n, "module", "modules");
}

// The last step of a detail: what the audience does once the cause is dealt with.
std::string then_again(Audience audience)
{
    return audience == Audience::window ? "then refresh" : "then run the listing again";
}

// A path as one word of a shell command.
std::string shell_word(const std::string& text)
{
    if (!text.empty() &&
        text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+") ==
            std::string::npos) {
        return text;
    }
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string vendor_hex()
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04x", config::frontpanel_usb_vendor);
    return hex;
}

// Applies the udev rules again to FrontPanel's modules alone, not to every device of the machine.
std::string udev_trigger_command()
{
    return "sudo udevadm trigger --subsystem-match=usb --attr-match=idVendor=" + vendor_hex();
}

// Installs the packaged rule, for a program run without its package.
std::string udev_rule_command()
{
    return "echo '" + std::string(udev_rule::rule) + "' | sudo tee /etc/udev/rules.d/" +
           std::string(udev_rule::file_name) + " && sudo udevadm control --reload-rules && " + udev_trigger_command();
}

// The package's resources folder, where the FPGA file is a link that update-alternatives manages.
std::string package_resources()
{
    return "/usr/lib/" + std::string(config::executable_name) + "/resources";
}

// --- The facts the lines are worked out from ---

// Why this user may not open a module's device, from what the machine says.
enum class Denial {
    no_rule,       // the package's udev rule is not installed (a build tree, or removed)
    join_group,    // installed, and this user is neither at the seat nor in the access group
    log_in_again,  // the group database lists the user, this login does not hold the group yet
    not_reached,   // the user should have access: the rule has not reached the device yet
    driver,        // Windows: the vendor's driver, or another program holding the module
};

Denial denial(const DiagnosticsReport& report, Os os)
{
    if (os == Os::windows) return Denial::driver;
    const auto* access = report.bus && report.bus->access ? &*report.bus->access : nullptr;
    if (access == nullptr || access->rule_file.empty()) return Denial::no_rule;
    if (access->at_seat || access->holds_group) return Denial::not_reached;
    return access->listed_in_group ? Denial::log_in_again : Denial::join_group;
}

// A module that did not open: denied by the system, some other cause, or either (the bus names
// no serials and the counts cannot tell).
enum class OpenCause { denied, cable, either };

// The bus and the failures as the lines need them.
struct Reading {
    const DiagnosticsReport& report;
    Audience audience;
    Os os;
    std::vector<const UsbDevice*> denied;
    std::map<std::string, const UsbDevice*> device_by_serial;
    std::vector<const navro::Failure*> opened;  // failures to open

    const UsbDevice* device_of(const navro::Failure& failure) const
    {
        const auto found = device_by_serial.find(failure.fpga_serial);
        return found == device_by_serial.end() ? nullptr : found->second;
    }
    // Failures to open that no device on the bus names.
    std::size_t unmatched() const
    {
        return static_cast<std::size_t>(
            std::count_if(opened.begin(), opened.end(), [&](const auto* f) { return device_of(*f) == nullptr; }));
    }
    // Denied devices that no failure to open names.
    std::size_t denied_unmatched() const
    {
        return static_cast<std::size_t>(std::count_if(denied.begin(), denied.end(), [&](const UsbDevice* device) {
            return std::none_of(opened.begin(), opened.end(), [&](const auto* f) { return device_of(*f) == device; });
        }));
    }
    // A module that did not open is told by its own device on the bus, found by its serial: a
    // udev rule reaches only modules plugged in after it, so one may be denied and the next not.
    OpenCause open_cause(const navro::Failure& failure) const
    {
        if (const UsbDevice* device = device_of(failure))
            return device->accessible ? OpenCause::cable : OpenCause::denied;
        if (denied_unmatched() == 0) return OpenCause::cable;
        // Without serials only the counts tell: as many denied devices as modules, all denied.
        return unmatched() <= denied_unmatched() ? OpenCause::denied : OpenCause::either;
    }
    std::vector<const navro::Failure*> at_step(navro::Step step) const
    {
        std::vector<const navro::Failure*> found;
        for (const navro::Failure& failure : report.failures) {
            if (failure.step == step) found.push_back(&failure);
        }
        return found;
    }
    // The simulator configures with the development stand-in; any other FrontPanel library cannot.
    bool stand_in() const { return report.fpga_file.stand_in && report.frontpanel && !report.frontpanel->simulator; }
};

Reading read(const DiagnosticsReport& report, Audience audience, Os os)
{
    Reading reading{report, audience, os, {}, {}, {}};
    if (report.bus) {
        for (const UsbDevice& device : report.bus->devices) {
            if (!device.accessible) reading.denied.push_back(&device);
            if (!device.serial.empty()) reading.device_by_serial[device.serial] = &device;
        }
    }
    reading.opened = reading.at_step(navro::Step::open);
    return reading;
}

// --- One function per problem ---

AdviceLine no_resources(const MissingResources& missing)
{
    const std::string path = utf8_of_path(missing.path);
    switch (missing.cause) {
        case Cause::through_link:
            return problem(
                "The program was started through a symbolic link, so it trusts no folder beside it and cannot "
                "look for units. Start it by its real path: ",
                shell_word(path));
        case Cause::build_folder: {
            const std::string prefix = "/opt/" + std::string(config::executable_name);
            return problem("The program in " + path +
                               " is a build that looks for its resources only where it is installed, not in its "
                               "build folder, so it cannot look for units. Install it, then start the installed "
                               "program: ",
                           "sudo cmake --install " + shell_word(path) + " --prefix " + prefix + " && " + prefix +
                               "/bin/" + std::string(config::executable_name));
        }
        case Cause::not_installed:
            return problem("The program's resources folder, " + path +
                           ", is missing (the FrontPanel library and the FPGA file " + navro::fpga_file_name +
                           " belong in it), so it cannot look for units. Reinstall the program.");
        case Cause::unknown_start:
            break;
    }
    return problem(
        "The program could not tell the path it was started by, so it found no resources folder and cannot look "
        "for units. Start it by its full path.");
}

std::optional<AdviceLine> stand_in_file(const Reading& r)
{
    if (!r.stand_in()) return std::nullopt;
    const std::string name = navro::fpga_file_name;
    const std::string folder = r.report.fpga_file.folder.value_or("");
    const std::string text = "The FPGA file " + name + " in " + folder +
                             " is the development stand-in, not NAVRO's, so no unit can be configured.";
    if (r.os == Os::windows) {
        return problem(text + " Put NAVRO's " + name + " in its place, in the resources folder beside the program.");
    }
    if (folder == package_resources()) {
        return problem(text + " Install NAVRO's " + name + ": ",
                       "sudo update-alternatives --install " + package_resources() + "/" + name + " " +
                           std::string(config::executable_name) + "-fpga-file /path/to/" + name + " 50");
    }
    return problem(text + " Put NAVRO's " + name + " in its place.");
}

std::string node_description(const UsbDevice& device, const UsbPermissions& access)
{
    if (device.devnode.empty() || device.mode == 0) return "";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", device.mode & 07777);
    return " (" + device.devnode + ": group " + device.group + ", mode " + mode +
           (access.at_seat && !device.acl_grants_user ? ", no ACL entry for " + access.user : "") + ")";
}

std::optional<AdviceLine> denied_devices(const Reading& r)
{
    const std::size_t n = r.denied.size();
    if (n == 0) return std::nullopt;
    const std::string devices =
        "No permission to open " + (n == 1 ? std::string("the USB device of the attached module")
                                           : std::to_string(n) + " USB devices of the attached modules");
    const std::string group(usb_access_group);
    const UsbPermissions access = r.report.bus->access.value_or(UsbPermissions{});
    switch (denial(r.report, r.os)) {
        case Denial::no_rule:
            return problem(devices + "; install the udev rule: ", udev_rule_command());
        case Denial::join_group:
            return problem(devices +
                               ": the udev rule gives FrontPanel modules to the user at the seat and to the "
                               "group " +
                               group + ", and " + access.user + " is neither. Join " + group + ", then log in again: ",
                           "sudo adduser " + shell_word(access.user) + " " + group);
        case Denial::log_in_again:
            return problem(devices + ": " + access.user + " is in the group " + group +
                           ", but this login began before that. Log out and in again.");
        case Denial::not_reached:
            return problem(devices + ", though the udev rule is installed and gives " + (n == 1 ? "it" : "them") +
                               " to you " + (access.at_seat ? "at the seat" : "through the group " + group) +
                               ": the rule has not reached " + (n == 1 ? "it" : "them") + " yet" +
                               (n == 1 ? node_description(*r.denied.front(), access) : "") + ". Reconnect the " +
                               (n == 1 ? "unit" : "units") + ", or apply the rule to the attached modules: ",
                           udev_trigger_command());
        case Denial::driver:
            break;
    }
    return problem(devices +
                   ": check that the vendor's FrontPanel USB driver is installed, and close any other "
                   "program using the " +
                   (n == 1 ? "unit." : "units."));
}

// Devices on the bus that FrontPanel did not enumerate at all, though this user may open them.
std::optional<AdviceLine> unseen_devices(const Reading& r)
{
    if (!r.report.bus || !r.denied.empty()) return std::nullopt;
    const std::size_t enumerated = r.report.units + r.report.others.size();
    const std::size_t attached = r.report.bus->devices.size();
    if (attached <= enumerated) return std::nullopt;
    const std::size_t unseen = attached - enumerated;
    return problem(counted(unseen, "USB device", "USB devices") + " of the FPGA modules " +
                   (unseen == 1 ? "is" : "are") + " attached but FrontPanel did not find " +
                   (unseen == 1 ? "it" : "them") + "; reconnect the unit.");
}

std::optional<AdviceLine> unopened(const Reading& r)
{
    // Of the modules no device names, those beyond the denied devices left are not denied.
    const std::size_t unmatched = r.unmatched();
    const std::size_t denied_unmatched = r.denied_unmatched();
    const std::size_t cables =
        static_cast<std::size_t>(std::count_if(
            r.opened.begin(), r.opened.end(),
            [&](const auto* f) { return r.device_of(*f) != nullptr && r.open_cause(*f) == OpenCause::cable; })) +
        (unmatched > denied_unmatched ? unmatched - denied_unmatched : 0);
    if (cables == 0) return std::nullopt;
    if (r.os == Os::windows) {
        return problem(modules(cables) +
                       " could not be opened; check the USB cable and power, that the vendor's FrontPanel USB "
                       "driver is installed, and that no other program holds the unit.");
    }
    return problem(modules(cables) + " could not be opened; check the USB cable and power.");
}

bool fpga_file_unusable(const FpgaFileFacts& file)
{
    return file.state != FpgaFileState::present;
}

// What is wrong with an unusable FPGA file, to start a sentence or to follow a module's serial.
std::string fpga_file_fault(const FpgaFileFacts& file, bool sentence)
{
    const std::string the = sentence ? "The" : "the";
    const std::string name = navro::fpga_file_name;
    const std::string folder = file.folder.value_or("");
    switch (file.state) {
        case FpgaFileState::empty:
            return the + " FPGA file " + name + " in " + folder + " is empty";
        case FpgaFileState::resources_not_a_folder:
            return folder + " is a file, not the folder that holds the FPGA file " + name;
        case FpgaFileState::unreadable:
            return the + " FPGA file " + name + " in " + folder + " cannot be read";
        case FpgaFileState::missing:
        case FpgaFileState::present:
            break;
    }
    return the + " FPGA file " + name + " is missing from " + folder;
}

// How to make it usable: the package's files on Linux, the folder beside the program on Windows.
std::string fpga_file_remedy(const FpgaFileFacts& file, Os os, bool sentence)
{
    const std::string name = navro::fpga_file_name;
    if (os == Os::windows && file.state == FpgaFileState::resources_not_a_folder) {
        return (sentence ? "Put" : "put") + std::string(" a folder named resources in its place, with NAVRO's ") +
               name + " in it";
    }
    if (os == Os::windows) return (sentence ? "Put" : "put") + std::string(" NAVRO's ") + name + " there";
    return sentence ? "Reinstall the program" : "reinstall the program";
}

std::optional<AdviceLine> fpga_loads(const Reading& r)
{
    const std::size_t loads = r.at_step(navro::Step::fpga_load).size();
    if (loads == 0 || r.stand_in()) return std::nullopt;
    const FpgaFileFacts& file = r.report.fpga_file;
    if (fpga_file_unusable(file)) {
        return problem(fpga_file_fault(file, true) + "; " + fpga_file_remedy(file, r.os, false) + ".");
    }
    return problem(modules(loads) + " rejected the FPGA file; power-cycle the " + (loads == 1 ? "unit." : "units."));
}

std::optional<AdviceLine> host_interfaces(const Reading& r)
{
    const std::size_t hosts = r.at_step(navro::Step::host_interface).size();
    if (hosts == 0) return std::nullopt;
    return problem(modules(hosts) + " did not start the FPGA design's host interface; reinstall the program.");
}

// A wait that ran out on a failed wire-out update: the unit stopped answering, its controller is
// not to blame.
bool unread(const navro::Failure& failure)
{
    return failure.step == navro::Step::mcu_wait && failure.frontpanel_code && *failure.frontpanel_code != 0;
}

std::size_t lost_count(const Reading& r)
{
    const auto waited = r.at_step(navro::Step::mcu_wait);
    return static_cast<std::size_t>(
        std::count_if(waited.begin(), waited.end(), [](const auto* f) { return unread(*f); }));
}

std::optional<AdviceLine> lost_units(const Reading& r)
{
    const std::size_t lost = lost_count(r);
    if (lost == 0) return std::nullopt;
    return problem(modules(lost) + " stopped answering: " + (lost == 1 ? "its" : "their") +
                   " wire-outs could not be read; check the USB cable and power.");
}

std::optional<AdviceLine> busy_controllers(const Reading& r)
{
    const std::size_t waits = r.at_step(navro::Step::mcu_wait).size() - lost_count(r);
    if (waits == 0) return std::nullopt;
    return problem(
        (waits == 1 ? std::string("1 unit's controller") : "The controllers of " + std::to_string(waits) + " units") +
        " did not become ready; power-cycle the " + (waits == 1 ? "unit." : "units."));
}

std::optional<AdviceLine> other_boards(const Reading& r)
{
    const auto& others = r.report.others;
    if (others.empty()) return std::nullopt;
    std::vector<int> models;
    for (const navro::OtherModule& other : others) {
        if (std::find(models.begin(), models.end(), other.model) == models.end()) models.push_back(other.model);
    }
    std::string listed;
    for (const int model : models) listed += (listed.empty() ? "" : ", ") + std::to_string(model);
    return problem((others.size() == 1 ? std::string("1 attached module is a different board")
                                       : std::to_string(others.size()) + " attached modules are different boards") +
                   " (model " + listed + "), not a NAVRO unit.");
}

// --- One detail line per module ---

// What to do about a module denied by the system, as the problem line above explains it.
std::string denied_remedy(const Reading& r)
{
    const std::string again = then_again(r.audience);
    switch (denial(r.report, r.os)) {
        case Denial::no_rule:
            return "Install the udev rule above, " + again + ".";
        case Denial::join_group:
            return "Join " + std::string(usb_access_group) + " as above, log in again, " + again + ".";
        case Denial::log_in_again:
            return "Log in again, " + again + ".";
        case Denial::not_reached:
            return "Reconnect the unit or apply the rule as above, " + again + ".";
        case Denial::driver:
            break;
    }
    return "Install the vendor's FrontPanel USB driver, close any other program using the unit, " + again + ".";
}

// The same, when it is only maybe this module that is denied.
std::string maybe_denied_remedy(const Reading& r)
{
    switch (denial(r.report, r.os)) {
        case Denial::no_rule:
            return "install the udev rule above";
        case Denial::join_group:
            return "join " + std::string(usb_access_group) + " as above and log in again";
        case Denial::log_in_again:
            return "log in again";
        case Denial::not_reached:
            return "reconnect it";
        case Denial::driver:
            break;
    }
    return "install the vendor's FrontPanel USB driver";
}

std::string open_remedy(const Reading& r, const navro::Failure& failure)
{
    const std::string again = then_again(r.audience);
    const std::string cable = r.os == Os::windows ? "Check the USB cable and power and the vendor's USB driver"
                                                  : "Check the USB cable and power";
    switch (r.open_cause(failure)) {
        case OpenCause::denied:
            return denied_remedy(r);
        case OpenCause::cable:
            break;
        case OpenCause::either:
            return "If it is the module without permission, " + maybe_denied_remedy(r) +
                   "; otherwise check the USB cable and power, " + again + ".";
    }
    return cable + ", close any other program using the unit, " + again + ".";
}

AdviceLine failure_detail(const Reading& r, const navro::Failure& failure)
{
    const std::string again = then_again(r.audience);
    const FpgaFileFacts& file = r.report.fpga_file;
    std::string what;
    std::string remedy;
    switch (failure.step) {
        case navro::Step::open:
            what = "could not be opened";
            remedy = open_remedy(r, failure);
            break;
        case navro::Step::fpga_load:
            if (fpga_file_unusable(file)) {
                what = fpga_file_fault(file, false);
                remedy = fpga_file_remedy(file, r.os, true) + ".";
            } else {
                what = "rejected the FPGA file";
                remedy = r.stand_in() ? "Install NAVRO's FPGA file (see above), " + again + "."
                                      : "Power-cycle the unit, " + again + "; if it persists, reinstall the program.";
            }
            break;
        case navro::Step::host_interface:
            what = "the FPGA design did not start its host interface";
            remedy = "Reinstall the program so that the FPGA file is the right one.";
            break;
        case navro::Step::mcu_wait:
            if (unread(failure)) {
                what = "its wire-outs could not be read, FrontPanel code " + std::to_string(*failure.frontpanel_code);
                remedy = "Check the USB cable and power, " + again + ".";
            } else {
                what = "the unit's controller did not become ready within " +
                       std::to_string(navro::mcu_idle_limit.count()) + " s";
                remedy = "Power-cycle the unit, " + again + ".";
            }
            break;
    }
    const std::string message = failure.message.empty() ? "" : " (" + failure.message + ")";
    return detail(failure.fpga_serial, ": " + what + message + ". " + remedy);
}

// The inventory lock not taken: held too long, missing, or not the file every user can trust.
AdviceLine lock_problem(const InventoryLockOutcome& lock, Audience audience)
{
    const std::string& place = lock.place.name;
    if (lock.state == InventoryLockOutcome::State::timed_out) {
        return problem("Another inventory (a window or a listing, of any user) held the inventory lock " + place +
                       " too long, so no unit was looked for; close it, " + then_again(audience) + ".");
    }
    if (lock.missing) {
        if (lock.place.build_folder) {
            return problem("The inventory lock " + place +
                           " is missing, so no unit was looked for; build the program again, which makes it.");
        }
        // The package makes it at install and at every boot; a program installed another way has
        // it made by hand, as the package makes it.
        return problem("The inventory lock " + place +
                           " is missing, so no unit was looked for; ask the administrator to reinstall the program, "
                           "or to make it: ",
                       "sudo install -m 0644 -o root -g root /dev/null " + shell_word(place));
    }
    return problem("The inventory lock cannot be used (" + lock.problem + "), so no unit was looked for; " +
                   (lock.place.build_folder ? "remove it and build the program again."
                                            : "ask the administrator to remove it and reinstall the program."));
}

}  // namespace

std::vector<AdviceLine> advice(const DiagnosticsReport& report, Audience audience, Os os)
{
    // No resource folder, so no FPGA file and no inventory: nothing else in the report means anything.
    // (A folder whose path is no UTF-8 has no line: the listing says so on its own.)
    if (!report.fpga_file.folder) {
        if (!report.missing_resources) return {};
        return {no_resources(*report.missing_resources)};
    }
    // An inventory that could not take the inventory lock looked at no module: only the lock is told.
    if (report.lock && report.lock->state != InventoryLockOutcome::State::taken) {
        return {lock_problem(*report.lock, audience)};
    }
    const Reading r = read(report, audience, os);
    Lines lines;
    for (const auto& line : {stand_in_file(r), denied_devices(r), unseen_devices(r), unopened(r), fpga_loads(r),
                             host_interfaces(r), lost_units(r), busy_controllers(r), other_boards(r)}) {
        if (line) lines.push_back(*line);
    }
    for (const navro::Failure& failure : report.failures) lines.push_back(failure_detail(r, failure));
    for (const navro::OtherModule& other : report.others) {
        lines.push_back(detail(other.fpga_serial, " is a different board (model " + std::to_string(other.model) +
                                                      "). Nothing to do: it is not a NAVRO unit."));
    }
    // Denied devices that FrontPanel never listed have no serial to show; the problem line says it.
    return lines;
}

nlohmann::json advice_json(const std::vector<AdviceLine>& lines)
{
    nlohmann::json out = nlohmann::json::array();
    for (const AdviceLine& line : lines) {
        nlohmann::json parts = nlohmann::json::array();
        for (const AdvicePart& part : line.parts) {
            switch (part.role) {
                case Role::text:
                    parts.push_back({{"text", part.text}});
                    break;
                case Role::serial:
                    parts.push_back({{"role", "serial"}, {"text", part.text}});
                    break;
                case Role::command:
                    parts.push_back({{"role", "command"}, {"text", part.text}});
                    break;
            }
        }
        out.push_back({{"kind", line.kind == AdviceLine::Kind::problem ? "problem" : "detail"}, {"parts", parts}});
    }
    return out;
}

std::string advice_line_text(const AdviceLine& line)
{
    std::string text;
    for (const AdvicePart& part : line.parts) text += part.text;
    return text;
}

}  // namespace tessaro
