#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tessaro {

// One call from the page: a command name and its arguments (always a JSON object). When the
// page sent arguments that are not an object, `args` is empty and `args_refusal` holds the
// error value for the commands that do not ignore their arguments.
struct PageCall {
    std::string name;
    nlohmann::json args = nlohmann::json::object();
    std::optional<std::string> args_refusal = std::nullopt;
    // The page script's number for the call, given back in the reply.
    std::optional<std::uint64_t> id = std::nullopt;
};

// How a call is settled: a reply value or an error value.
struct Reply {
    bool ok = true;
    nlohmann::json value;

    static Reply success(nlohmann::json value) { return {true, std::move(value)}; }
    static Reply error(nlohmann::json value) { return {false, std::move(value)}; }
};

// Settles one page call. Called exactly once, from any thread.
using Resolver = std::function<void(Reply)>;

// The text sent back to the page: {"ok": value} or {"error": value}, with "id" when the
// call had one. Text that is not valid UTF-8 is written with replacement characters rather
// than failing.
std::string reply_text(const Reply& reply, std::optional<std::uint64_t> id = std::nullopt);

}  // namespace tessaro
