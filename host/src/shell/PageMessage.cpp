#include "PageMessage.h"

namespace tessaro {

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
    if (const auto args = message.find("args"); args != message.end()) {
        if (args->is_object()) {
            call.args = std::move(*args);
        } else {
            call.args_refusal = "command arguments are not a JSON object";
        }
    }
    return call;
}

}  // namespace tessaro
