#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "PageReply.h"
#include "ServePageFile.h"

namespace tessaro {

struct WindowOptions {
    std::string label;  // the window's name, "main"
    std::string title;
    int width = 0;
    int height = 0;
    std::string product_name;
    std::string version;
    // Lets a WebDriver drive the window; for tests only.
    bool test_automation = false;
};

// What a start finds: whether this process is the program's one instance in the user's session
// (else another one runs and has been asked to present its window), or why the toolkit could
// not start.
struct InstanceClaim {
    bool first = true;
    std::optional<std::string> failure;
};

// Answers a request of the page scheme: the whole URI and its path (nullopt: none).
using PageFileServer = std::function<ServedPageFile(std::string_view uri, std::optional<std::string_view> path)>;

// Receives one message of the page script: the document's URI (nullopt: none), the message
// text (nullopt: not text) and how to send the reply text back.
using MessageReceiver =
    std::function<void(std::optional<std::string_view> page_uri, std::optional<std::string_view> text, ReplySender)>;

// What a window toolkit and its webview supply to the shell: primitives only. The shell
// (run_shell) decides what is served, what the page script is and how messages are answered.
// Every call but run_on_window_thread comes from the window's thread.
class Backend {
public:
    virtual ~Backend() = default;

    // Starts the toolkit and makes this process the one instance of `application_id` in the
    // user's session; a later start asks this one to present its window and ends. A process
    // driven by automation (tests) is an instance of its own, as a browser under WebDriver is.
    virtual InstanceClaim claim_instance(const std::string& application_id, bool test_automation) = 0;

    // Creates the window, not yet shown, with its webview; the error when it cannot.
    virtual std::optional<std::string> open_window(const WindowOptions& options) = 0;
    // Serves `scheme` (a secure origin of its own, allowed to fetch its own files) from `serve`.
    virtual void register_page_scheme(std::string_view scheme, PageFileServer serve) = 0;
    // A script expression, true when the message channel to the host is there.
    virtual std::string message_channel() const = 0;
    // A script function expression that posts message text to the host; it returns a promise
    // of the reply text when the channel can answer, or nothing.
    virtual std::string post_function() const = 0;
    // Installs `script` in every page before the page's own scripts, and hands the messages
    // posted through post_function to `receive`. A reply sent for a message is delivered to
    // the page on the window's thread (settle_script when the channel cannot answer).
    virtual void install_page_script(const std::string& script, MessageReceiver receive) = 0;
    // Runs `work` on the window's thread; callable from any thread.
    virtual void run_on_window_thread(std::function<void()> work) = 0;
    // Evaluates `script` in the page, ignoring its result.
    virtual void evaluate_script(const std::string& script) = 0;
    // Calls `changed` on the window's thread after each burst of units added or removed (and
    // changes of `scenario_file` when not empty).
    virtual void watch_units(const std::string& scenario_file, std::function<void()> changed) = 0;
    // Loads `uri`, shows the window and runs the event loop until the window is closed or the
    // program is asked to stop.
    virtual void run(const std::string& uri) = 0;
};

// Called first in the program, before any thread runs and before the backend's libraries are
// loaded: sets what its engine reads from the environment as it starts.
void prepare_backend();

// The backend this build was made with: defined by the backend folder CMake picked, built as a
// module that the program loads while its first inventory waits (app/BackendModule.h).
std::unique_ptr<Backend> make_backend();

}  // namespace tessaro
