#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Diagnostics.h"
#include "Platform.h"

namespace tessaro {

// A piece of a line of advice: text, a module's serial as the module gave it (a page isolates
// it: it may hold direction marks), or a shell command to copy.
struct AdvicePart {
    enum class Role { text, serial, command };
    Role role = Role::text;
    std::string text;

    bool operator==(const AdvicePart&) const = default;
};

struct AdviceLine {
    enum class Kind { problem, detail };
    Kind kind = Kind::problem;
    std::vector<AdvicePart> parts;

    bool operator==(const AdviceLine&) const = default;
};

// What `audience` is told about attached modules that are not listed, on `os`: one problem line
// per kind of problem, then one detail line per module that did not come up, in the report's
// order. Empty when every attached module is listed.
std::vector<AdviceLine> advice(const DiagnosticsReport& report, Audience audience, Os os = this_os);

// The lines as the device_diagnostics reply carries them:
//   [{"kind": "problem" | "detail", "parts": [{"text"} | {"role": "serial" | "command", "text"}]}]
nlohmann::json advice_json(const std::vector<AdviceLine>& lines);

// A line as plain text: its parts' texts joined.
std::string advice_line_text(const AdviceLine& line);

}  // namespace tessaro
