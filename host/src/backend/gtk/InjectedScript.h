#pragma once

namespace tessaro::gtk {

// Installed in the page before any of its scripts: window.__TESSARO__.invoke(command, args)
// posts {"cmd", "args"} as JSON text to the "tessaro" handler and settles with the value of
// the JSON text that comes back, {"ok": value} or {"error": value}. listen(event, listener)
// registers a listener for the events the host raises through raise(event), and returns the
// function that removes it.
inline constexpr const char* injected_script = R"js(
(() => {
  if (window.__TESSARO__ || !window.webkit || !window.webkit.messageHandlers ||
      !window.webkit.messageHandlers.tessaro) return;
  const handler = window.webkit.messageHandlers.tessaro;
  const invoke = (command, args = {}) => {
    let text;
    try {
      text = JSON.stringify({ cmd: command, args });
    } catch (error) {
      return Promise.reject(String(error));
    }
    return handler.postMessage(text).then((reply) => {
      const message = JSON.parse(reply);
      if (Object.prototype.hasOwnProperty.call(message, 'ok')) return message.ok;
      throw message.error;
    });
  };
  const listeners = new Map();
  const listen = (event, listener) => {
    if (!listeners.has(event)) listeners.set(event, new Set());
    listeners.get(event).add(listener);
    return () => { listeners.get(event).delete(listener); };
  };
  const raise = (event) => {
    for (const listener of [...(listeners.get(event) || [])]) {
      try {
        listener();
      } catch (error) {
        console.error(error);
      }
    }
  };
  Object.defineProperty(window, '__TESSARO__', {
    value: Object.freeze({ invoke, listen, raise }), writable: false, configurable: false, enumerable: false,
  });
})();
)js";

}  // namespace tessaro::gtk
