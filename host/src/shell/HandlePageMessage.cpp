/*
 * Takes a message through the origin check, the text check, parsing and dispatch, stopping at the
 * first refusal, with settle_once as the way out of each step.
 */
#include "HandlePageMessage.h"

#include <atomic>
#include <memory>
#include <variant>

#include "PageMessage.h"
#include "PageOrigin.h"

namespace tessaro {

void handle_page_message(std::optional<std::string_view> page_uri, std::optional<std::string_view> text,
                         ReplySender send, const SystemFacts& facts, const CommandHandler& handler)
{
    // Copies of this lambda share one flag through the shared_ptr, so the first call of any copy
    // sends and later ones do nothing, on whatever thread.
    const auto settle_once = [send = std::move(send), settled = std::make_shared<std::atomic_flag>()](
                                 const Reply& reply, std::optional<std::uint64_t> id) {
        if (!settled->test_and_set()) send(reply_text(reply, id));
    };

    if (!page_uri || !is_page_origin_uri(*page_uri)) {
        settle_once(Reply::error("refused: the page is not served by this program"), std::nullopt);
        return;
    }
    if (!text) {
        settle_once(Reply::error("message is not JSON text"), std::nullopt);
        return;
    }
    auto parsed = parse_page_message(*text);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        // A failed parse yields only the error text, so the id is looked up separately.
        settle_once(Reply::error(*error), page_message_id(*text));
        return;
    }
    auto call = std::get<PageCall>(std::move(parsed));
    // Read before call is moved away below.
    const auto id = call.id;
    dispatch_page_call(
        std::move(call), [settle_once, id](Reply reply) { settle_once(reply, id); }, facts, handler);
}

}  // namespace tessaro
