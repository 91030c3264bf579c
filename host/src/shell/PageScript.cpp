/*
 * Composes the JavaScript installed in the page and the short scripts that call into it later.
 * page_script joins three fixed pieces around two expressions it is given, and the result defines
 * window.__TESSARO__. There, invoke stores a promise under a new number and posts the call; the
 * reply returns through the promise that post gave back or through settle, which settle_script
 * calls. raise_script reaches the functions registered with listen.
 */
#include "PageScript.h"

#include <nlohmann/json.hpp>

namespace tessaro {

namespace {

// Ends inside an open condition that the channel expression completes: the script stops if
// __TESSARO__ is already defined or the channel is absent.
constexpr std::string_view script_head = R"js(
(() => {
  if (window.__TESSARO__ || !()js";

// Closes that condition and opens the assignment that takes the post function.
constexpr std::string_view script_post = R"js()) return;
  const post = )js";

// An entry leaves pending before its promise is settled, so a second reply for the same call finds
// nothing. For example, {"id":2,"ok":7} given to settle resolves call 2 with 7, but returned by
// post for call 1 it rejects call 1. raise walks a copy of the listeners, so one may remove itself
// while running, and one that throws does not stop the rest.
constexpr std::string_view script_body = R"js(;
  const pending = new Map();
  let lastId = 0;
  const own = (message, key) => Object.prototype.hasOwnProperty.call(message, key);
  const finish = (entry, message) => {
    if (own(message, 'ok')) entry.resolve(message.ok);
    else entry.reject(message.error);
  };
  // Replies that name a call settle it, once; others are dropped.
  const settle = (reply) => {
    let message;
    try {
      message = JSON.parse(reply);
    } catch (error) {
      return;
    }
    if (message === null || typeof message !== 'object' || !pending.has(message.id)) return;
    const entry = pending.get(message.id);
    pending.delete(message.id);
    finish(entry, message);
  };
  // A reply returned for one call must be for that call: the host gives back its id, or none
  // when it could not read the message.
  const answer = (id, reply) => {
    if (!pending.has(id)) return;
    const entry = pending.get(id);
    pending.delete(id);
    const message = JSON.parse(reply);
    if (own(message, 'id') && message.id !== id) {
      entry.reject('reply for call ' + message.id + ' given to call ' + id);
      return;
    }
    finish(entry, message);
  };
  const invoke = (command, args = {}) => new Promise((resolve, reject) => {
    const id = ++lastId;
    let text;
    try {
      text = JSON.stringify({ id, cmd: command, args });
    } catch (error) {
      reject(String(error));
      return;
    }
    pending.set(id, { resolve, reject });
    let sent;
    try {
      sent = post(text);
    } catch (error) {
      pending.delete(id);
      reject(String(error));
      return;
    }
    if (sent && typeof sent.then === 'function') {
      sent.then((reply) => answer(id, reply), (error) => {
        if (!pending.delete(id)) return;
        reject(error);
      });
    }
  });
  const listeners = new Map();
  const listen = (event, listener) => {
    if (!listeners.has(event)) listeners.set(event, new Set());
    listeners.get(event).add(listener);
    return () => { listeners.get(event).delete(listener); };
  };
  const raise = (event, detail) => {
    for (const listener of [...(listeners.get(event) || [])]) {
      try {
        listener(detail);
      } catch (error) {
        console.error(error);
      }
    }
  };
  Object.defineProperty(window, '__TESSARO__', {
    value: Object.freeze({ invoke, settle, listen, raise }), writable: false, configurable: false, enumerable: false,
  });
})();
)js";

// JSON text is a script expression.
std::string script_value(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Guarded: a page that has not started yet, or that is not ours, has no __TESSARO__.
std::string call_entry(std::string_view entry, std::string_view argument, const nlohmann::json* detail = nullptr)
{
    // The argument is always quoted as a string, even reply text that is JSON already, because
    // settle parses it itself.
    std::string arguments = script_value(std::string(argument));
    if (detail) arguments += ", " + script_value(*detail);
    const std::string name(entry);
    // The entry name is pasted unquoted and must be a plain identifier. Entry raise with argument
    // units and detail 3 ends in window.__TESSARO__.raise("units", 3);
    return "window.__TESSARO__ && window.__TESSARO__." + name + " && window.__TESSARO__." + name + "(" + arguments +
           ");";
}

}  // namespace

// Both arguments are pasted in as code, so each must be a complete JavaScript expression.
std::string page_script(std::string_view available, std::string_view post)
{
    std::string script(script_head);
    script += available;
    script += script_post;
    script += post;
    script += script_body;
    return script;
}

std::string settle_script(std::string_view reply_text)
{
    return call_entry("settle", reply_text);
}

// Listeners receive undefined as the detail.
std::string raise_script(std::string_view event)
{
    return call_entry("raise", event);
}

std::string raise_script(std::string_view event, const nlohmann::json& detail)
{
    return call_entry("raise", event, &detail);
}

}  // namespace tessaro
