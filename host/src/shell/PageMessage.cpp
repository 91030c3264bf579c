#include "PageMessage.h"

namespace tessaro {

namespace {

// An id that is not a whole number the script could have given is no id.
std::optional<std::uint64_t> id_of(const nlohmann::json& message)
{
    const auto id = message.find("id");
    if (id == message.end() || !id->is_number_unsigned()) return std::nullopt;
    return id->get<std::uint64_t>();
}

}  // namespace

std::variant<PageCall, std::string> parse_page_message(std::string_view text)
{
    if (text.size() > max_page_message_size) return std::string("message too large");

    nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (message.is_discarded()) return std::string("message is not valid JSON");
    if (!message.is_object()) return std::string("message is not a JSON object");

    const auto cmd = message.find("cmd");
    if (cmd == message.end() || !cmd->is_string()) return std::string("message has no command name");

    PageCall call;
    call.name = cmd->get<std::string>();
    call.id = id_of(message);
    if (const auto args = message.find("args"); args != message.end()) {
        if (args->is_object()) {
            call.args = std::move(*args);
        } else {
            call.args_refusal = "command arguments are not a JSON object";
        }
    }
    return call;
}

std::optional<std::uint64_t> page_message_id(std::string_view text)
{
    if (text.size() > max_page_message_size) return std::nullopt;
    const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) return std::nullopt;
    return id_of(message);
}

}  // namespace tessaro
