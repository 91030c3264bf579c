#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tessaro {

// The script installed in the page before any of its own: window.__TESSARO__ with
// - invoke(command, args): posts {"id", "cmd", "args"} as JSON text through `post` and settles
//   with the value of the reply text for that id, {"ok": value} or {"error": value};
// - settle(replyText): how a backend whose messages cannot be answered settles a call;
// - listen(event, listener) / raise(event, detail): the events the host raises in the page; each
//   listener gets the event's detail, if any.
// `available` is a script expression that is true when the backend's message channel is
// there; `post` a function expression taking the message text that may return a promise of
// the reply text (a reply-capable channel) or nothing (the host then calls settle).
std::string page_script(std::string_view available, std::string_view post);

// Script that settles a call in the page with reply text from PageCalls::answer.
std::string settle_script(std::string_view reply_text);

// Script that raises `event` in the page: the page script's listeners for it are called.
std::string raise_script(std::string_view event);
// The same with `detail` for the listeners. Text in it that is not UTF-8 is replaced.
std::string raise_script(std::string_view event, const nlohmann::json& detail);

}  // namespace tessaro
