#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tessaro {

// How a page call is settled: a reply value or an error value.
struct Reply {
    bool ok = true;
    nlohmann::json value;

    static Reply success(nlohmann::json value) { return {true, std::move(value)}; }
    static Reply error(nlohmann::json value) { return {false, std::move(value)}; }
};

// Settles one page call. Called exactly once, from any thread.
using Resolver = std::function<void(Reply)>;

// Sends reply text back to the page; the backend's primitive.
using ReplySender = std::function<void(std::string)>;

// The text sent back to the page: {"ok": value} or {"error": value}, with "id" when the
// call had one. Text that is not valid UTF-8 is written with replacement characters rather
// than failing.
std::string reply_text(const Reply& reply, std::optional<std::uint64_t> id = std::nullopt);

}  // namespace tessaro
