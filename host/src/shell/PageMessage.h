#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "PageCall.h"

namespace tessaro {

// Longest message text the page may send; longer ones are refused unread.
inline constexpr std::size_t max_page_message_size = 1024 * 1024;

// Reads the page's message text {"cmd": <string>, "args": <object>} ("args" may be left
// out). Arguments that are not an object keep the call, with its `args_refusal` set; anything
// else gives the text of an error value.
std::variant<PageCall, std::string> parse_page_message(std::string_view text);

}  // namespace tessaro
