#pragma once

#include <nlohmann/json.hpp>

namespace tessaro {

// What the user is told about attached modules that are not listed, worked out from a
// device_diagnostics report (diagnostics_json without its "advice"): one "problem" line per kind
// of problem, then one "detail" line per module that did not come up, in the report's order.
// Empty when every attached module is listed. Each line:
//   {"kind": "problem" | "detail", "parts": [{"text"} | {"role": "serial" | "command", "text"}]}
// Its text is its parts' texts joined; a "serial" part is a module's serial as the module gave
// it, a "command" part a shell command to copy.
nlohmann::json advice_json(const nlohmann::json& report);

// A line of advice_json as plain text.
std::string advice_line_text(const nlohmann::json& line);

}  // namespace tessaro
