/*
 * Keeps the commands in a map by name and carries a page message to its reply. answer checks
 * origin and text, reads the message and hands the result to call, which applies its refusals in
 * order and then runs the handler. The guard against a second reply sits in answer; call passes
 * its resolver on as it is.
 */
#include "PageCalls.h"

#include <atomic>
#include <memory>
#include <variant>

#include "PageOrigin.h"

namespace tessaro {

void PageCalls::add(std::string name, Handler handler, Arguments arguments)
{
    // Adding a name again replaces the earlier command.
    commands_.insert_or_assign(std::move(name), Command{std::move(handler), arguments});
}

void PageCalls::call(PageCall call, Resolver resolve) const
{
    const auto command = commands_.find(call.name);
    // An unknown name does not count as ignoring its arguments, so an unregistered name sent with
    // args 5 gets the arguments error, not "not found".
    const bool ignores_arguments = command != commands_.end() && command->second.arguments == Arguments::ignored;
    if (!ignores_arguments && !call.args.is_object()) {
        resolve(Reply::error("command arguments are not a JSON object"));
        return;
    }
    if (call.name.starts_with("plugin:")) {
        resolve(Reply::error("plugin command " + call.name + " refused: no plug-in is registered"));
        return;
    }
    if (command == commands_.end()) {
        resolve(Reply::error(command_not_found(call.name)));
        return;
    }
    // The handler gets a reference to arguments that end with this function; one that settles
    // later must copy what it needs.
    command->second.handler(call.args, std::move(resolve));
}

void PageCalls::answer(std::optional<std::string_view> page_uri, std::optional<std::string_view> text,
                       ReplySender send) const
{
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
    PageMessage message = read_page_message(*text);
    const auto id = message.id;
    if (auto* error = std::get_if<std::string>(&message.call)) {
        settle_once(Reply::error(*error), id);
        return;
    }
    call(std::get<PageCall>(std::move(message.call)), [settle_once, id](Reply reply) { settle_once(reply, id); });
}

std::string command_not_found(std::string_view name)
{
    return "command " + std::string(name) + " not found";
}

}  // namespace tessaro
