/*
 * Turns a JSON description of simulated modules into a Scenario. load_scenario chooses the source:
 * the demonstration set when the environment variable is unset or empty, otherwise the named file,
 * parsed by parse_scenario, which hands each entry of "modules" to parse_module. The small
 * converters check type and range and throw through fault with the key's path, such as
 * modules[1].open_ms. load_scenario catches that, reports it and returns a scenario without
 * modules. Only the last fault text is kept between calls, so an edited file takes effect at the
 * next call.
 */
#include "Scenario.h"

#include "CallerPath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace fpsim {
namespace {

using nlohmann::json;

[[noreturn]] void fault(const std::string& where, const std::string& what)
{
    throw std::runtime_error(where + ": " + what);
}

// Accepts whole numbers only: 3.0 is a floating-point value in JSON terms and is refused.
int integer(const json& value, const std::string& where)
{
    if (!value.is_number_integer()) fault(where, "expected an integer");
    if (value.is_number_unsigned()) {
        // Read as 64 bits and compared before narrowing, because get<int>() does not check the
        // range: 4294967297 would turn into 1.
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) fault(where, "out of range");
        return static_cast<int>(u);
    }
    const auto i = value.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) fault(where, "out of range");
    return static_cast<int>(i);
}

bool boolean(const json& value, const std::string& where)
{
    if (!value.is_boolean()) fault(where, "expected true or false");
    return value.get<bool>();
}

// Hexadecimal text, with or without a 0x prefix, of at most 32 bits.
std::uint32_t hex_text(const std::string& text, const std::string& where)
{
    std::string digits = text;
    // The size test leaves a bare "0x" as it is, so its x fails the digit check below. "0x22"
    // becomes "22".
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits = digits.substr(2);
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        fault(where, "expected hexadecimal text of at most 32 bits, got \"" + text + "\"");
    }
    // One to eight hexadecimal digits are certain here, so stoul cannot throw and the result fits
    // 32 bits.
    return static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
}

// Text is read as hexadecimal and a number as decimal, so "10" gives 16 while 10 gives ten.
std::uint32_t word(const json& value, const std::string& where)
{
    if (value.is_string()) return hex_text(value.get<std::string>(), where);
    // The parser stores non-negative integers as unsigned, but a document built in code may hold
    // them as signed; both are accepted.
    if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<std::int64_t>() >= 0)) {
        fault(where, "expected an unsigned number or hexadecimal text");
    }
    const auto u = value.get<std::uint64_t>();
    if (u > std::numeric_limits<std::uint32_t>::max()) fault(where, "more than 32 bits");
    return static_cast<std::uint32_t>(u);
}

ModuleSpec parse_module(const json& entry, std::size_t index)
{
    const std::string where = "modules[" + std::to_string(index) + "]";
    if (!entry.is_object()) fault(where, "expected an object");

    ModuleSpec m;
    // Room for any index, so optimised builds see no possible truncation.
    char generated[32];
    // Seven padded digits make ten characters, the longest serial allowed: index 0 gives
    // SIM0000001. It stands unless the entry has its own "serial".
    std::snprintf(generated, sizeof generated, "SIM%07zu", index + 1);
    m.serial = generated;

    for (const auto& [key, value] : entry.items()) {
        const std::string at = where + "." + key;
        if (key == "serial") {
            if (!value.is_string()) fault(at, "expected text");
            // FrontPanel reports serials through an 11-byte buffer.
            m.serial = value.get<std::string>().substr(0, 10);
        } else if (key == "model") {
            m.model = integer(value, at);
        } else if (key == "opens") {
            m.opens = boolean(value, at);
        } else if (key == "accessible") {
            m.accessible = boolean(value, at);
        } else if (key == "configure_result") {
            m.configure_result = integer(value, at);
            // One of FrontPanel's codes, from ok_InvalidParameter (-20) to ok_NoError.
            if (m.configure_result < -20 || m.configure_result > 0) fault(at, "not a FrontPanel error code");
        } else if (key == "frontpanel_enabled") {
            m.frontpanel_enabled = boolean(value, at);
        } else if (key == "open_ms") {
            m.open_ms = integer(value, at);
        } else if (key == "configure_ms") {
            m.configure_ms = integer(value, at);
        } else if (key == "mcu_busy_ms") {
            m.mcu_busy_ms = integer(value, at);
        } else if (key == "unplug_ms") {
            m.unplug_ms = integer(value, at);
        } else if (key == "wire_outs") {
            // The keys are hexadecimal text, so "22" and "0x22" name the same address, and the one
            // visited last wins.
            if (!value.is_object()) fault(at, "expected an object");
            for (const auto& [address_text, out] : value.items()) {
                const std::string out_at = at + "." + address_text;
                const std::uint32_t address = hex_text(address_text, out_at);
                // Simulator::update_wire_outs indexes its array with address - 0x20 and no check
                // of its own, so this range must hold.
                if (address < 0x20 || address > 0x3F) fault(out_at, "not a wire-out address (0x20 to 0x3F)");
                m.wire_outs[address] = word(out, out_at);
            }
        }
        // Other keys are left for later additions.
    }
    // Checked after the loop, on the final values. Only the last two have a meaning for -1, so
    // only they may go below zero.
    if (m.open_ms < 0) fault(where + ".open_ms", "negative");
    if (m.configure_ms < 0) fault(where + ".configure_ms", "negative");
    if (m.mcu_busy_ms < -1) fault(where + ".mcu_busy_ms", "below -1");
    if (m.unplug_ms < -1) fault(where + ".unplug_ms", "below -1");
    return m;
}

}  // namespace

Scenario parse_scenario(const json& document)
{
    if (!document.is_object()) fault("scenario", "expected an object at the top level");
    Scenario s;
    // Stays empty when the key is absent, and the number of modules is then reported. A given
    // count is not compared with the modules.
    if (const auto it = document.find("device_count"); it != document.end()) {
        s.device_count = integer(*it, "device_count");
    }
    if (const auto it = document.find("modules"); it != document.end()) {
        if (!it->is_array()) fault("modules", "expected an array");
        for (std::size_t i = 0; i < it->size(); ++i) s.modules.push_back(parse_module((*it)[i], i));
    }
    return s;
}

namespace {

// The last fault told of the scenario; empty once it reads again.
std::mutex last_fault_mutex;
std::string last_fault;

}  // namespace

Scenario load_scenario()
{
    const char* path = std::getenv(scenario_variable);
    if (path == nullptr || *path == '\0') return demo_scenario();
    try {
        // Opening a FIFO or a device could block for ever: only a regular file is read.
        const std::filesystem::path file = caller_path(path);
        std::error_code error;
        // status follows links, so a link to a regular file passes. If status itself fails, the
        // open below is still tried, so that the message can give the system's reason.
        const auto type = std::filesystem::status(file, error).type();
        if (!error && type != std::filesystem::file_type::regular) throw std::runtime_error("not a regular file");
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot be opened: ") + std::strerror(errno));
        Scenario scenario = parse_scenario(json::parse(in));
        // Taken only once parsing is done, so threads do not wait for each other's file reads.
        const std::lock_guard lock(last_fault_mutex);
        last_fault.clear();
        return scenario;
    } catch (const std::exception& e) {
        // Once per fault: a program reads the scenario at every enumeration and every open, and
        // one broken file is one thing to fix. A file mended and broken again is told again.
        std::string line =
            std::string("FrontPanel simulator: scenario ") + path + ": " + e.what() + "; no modules attached\n";
        // Held across the comparison, the output and the store, so two threads that meet the same
        // fault print it once.
        const std::lock_guard lock(last_fault_mutex);
        if (line != last_fault) std::fputs(line.c_str(), stderr);
        last_fault = std::move(line);
        return {};
    }
}

}  // namespace fpsim
