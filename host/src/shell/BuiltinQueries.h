#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "SystemFacts.h"

namespace tessaro {

// The answer to one of the shell's own queries ("builtin:app.version" ...), or nullopt
// when the name is not one of them.
std::optional<nlohmann::json> answer_builtin_query(std::string_view name, const SystemFacts& facts);

}  // namespace tessaro
