#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "PageDispatch.h"
#include "SystemFacts.h"

namespace tessaro {

// Sends reply text back to the page; the backend's primitive.
using ReplySender = std::function<void(std::string)>;

// One message from the page script, from its text to its settlement: the document must be
// of the page origin and the message JSON text (nullopt: the script posted something else);
// then it is parsed, answered by a built-in query, refused as a plug-in's or handed to
// `handler`. `send` gets the reply text exactly once, however often the handler settles, on
// whatever thread settles first.
void handle_page_message(std::optional<std::string_view> page_uri, std::optional<std::string_view> text,
                         ReplySender send, const SystemFacts& facts, const CommandHandler& handler);

}  // namespace tessaro
