#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace tessaro {

// Longest message text the page may send; longer ones are refused unread.
inline constexpr std::size_t max_page_message_size = 1024 * 1024;

// One call from the page: a command name and its arguments as the page sent them (an empty
// object when it sent none). Whether arguments that are not an object matter is the command's
// business (PageCalls).
struct PageCall {
    std::string name;
    nlohmann::json args = nlohmann::json::object();
};

// The page's message text {"id": <number>, "cmd": <string>, "args": <any>} ("id" and "args"
// may be left out), read once: the page script's number for the call, given back in the reply
// (none when the text has no readable one), and the call or the error value saying why the text
// is none.
struct PageMessage {
    std::optional<std::uint64_t> id;
    std::variant<PageCall, std::string> call;
};

PageMessage read_page_message(std::string_view text);

}  // namespace tessaro
