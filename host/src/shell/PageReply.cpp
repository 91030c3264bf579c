/*
 * Builds the reply as a JSON object and writes it compactly, leaving "id" out when there is none.
 */
#include "PageReply.h"

namespace tessaro {

std::string reply_text(const Reply& reply, std::optional<std::uint64_t> id)
{
    nlohmann::json message = nlohmann::json::object();
    message[reply.ok ? "ok" : "error"] = reply.value;
    if (id) message["id"] = *id;
    return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tessaro
