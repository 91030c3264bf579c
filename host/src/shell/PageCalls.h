#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "PageMessage.h"
#include "PageReply.h"

namespace tessaro {

// The commands the page may call, by name, and the one road a message of the page script takes
// to its reply: origin, reading, refusals, the command, exactly one reply.
class PageCalls {
public:
    // Answers one call with its arguments; settles through the resolver, now or later, on any
    // thread.
    using Handler = std::function<void(const nlohmann::json& args, Resolver resolve)>;
    // Whether a command takes its arguments (the page must send an object, or none) or ignores
    // whatever comes.
    enum class Arguments { object, ignored };

    // Registers the command `name`; the handler must outlive the calls.
    void add(std::string name, Handler handler, Arguments arguments = Arguments::object);

    // Settles `call` exactly once: arguments that are not an object are refused for every name
    // but the commands that ignore them, names addressed to plug-ins (there are none) and names
    // not registered are refused, the rest go to their handler.
    void call(PageCall call, Resolver resolve) const;

    // One message from the page script, from its text to its settlement: the document must be of
    // the page origin and the message JSON text (nullopt: the script posted something else).
    // `send` gets the reply text exactly once, with the call's id, however often the handler
    // settles, on whatever thread settles first.
    void answer(std::optional<std::string_view> page_uri, std::optional<std::string_view> text, ReplySender send) const;

private:
    struct Command {
        Handler handler;
        Arguments arguments;
    };
    std::map<std::string, Command, std::less<>> commands_;
};

// "command {} not found", the name inserted exactly as received.
std::string command_not_found(std::string_view name);

}  // namespace tessaro
