#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "PageCall.h"

namespace tessaro {

// Longest message text the page may send; longer ones are refused unread.
inline constexpr std::size_t max_page_message_size = 1024 * 1024;

// Reads the page's message text {"id": <number>, "cmd": <string>, "args": <object>} ("id"
// and "args" may be left out). Arguments that are not an object keep the call, with its
// `args_refusal` set; anything else gives the text of an error value.
std::variant<PageCall, std::string> parse_page_message(std::string_view text);

// The call's "id" in message text that parse_page_message refused, when it has a readable one.
std::optional<std::uint64_t> page_message_id(std::string_view text);

}  // namespace tessaro
