/*
 * Reads a message text in one parse and returns its id together with either the call or an error
 * text.
 */
#include "PageMessage.h"

namespace tessaro {

PageMessage read_page_message(std::string_view text)
{
    // Checked before parsing, so an oversized text costs no parse; exactly 1048576 bytes still
    // pass.
    if (text.size() > max_page_message_size) return {std::nullopt, std::string("message too large")};

    // With false the parser does not throw; bad text comes back as a discarded value.
    nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (message.is_discarded()) return {std::nullopt, std::string("message is not valid JSON")};
    if (!message.is_object()) return {std::nullopt, std::string("message is not a JSON object")};

    // Starts out as the missing-command error, so the early return below still carries the id.
    PageMessage read{std::nullopt, std::string("message has no command name")};
    // An id that is not a whole number the script could have given is no id.
    if (const auto id = message.find("id"); id != message.end() && id->is_number_unsigned()) {
        read.id = id->get<std::uint64_t>();
    }
    const auto cmd = message.find("cmd");
    if (cmd == message.end() || !cmd->is_string()) return read;

    PageCall call{cmd->get<std::string>()};
    if (const auto args = message.find("args"); args != message.end()) call.args = std::move(*args);
    read.call = std::move(call);
    return read;
}

}  // namespace tessaro
