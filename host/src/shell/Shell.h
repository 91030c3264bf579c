#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Backend.h"
#include "PageCalls.h"
#include "PageFile.h"

namespace tessaro {

// Raises `event` with `detail` in the page, in the order of the calls; callable from any thread.
using PageEventRaiser = std::function<void(std::string_view event, const nlohmann::json& detail)>;

struct ShellSetup {
    // The program's name in the user's session: one instance runs per session.
    std::string application_id;
    // Called once this process is that one instance, before the window opens.
    std::function<void()> started;
    WindowOptions window;
    std::span<const PageFile> page;
    // The hash sources of the entry document's inline scripts and style attributes, the only
    // inline ones the page's content security policy lets through.
    std::span<const std::string_view> page_script_hashes;
    std::span<const std::string_view> page_style_hashes;
    // The commands the page may call.
    PageCalls calls;
    // Given, before the window opens, how to raise the program's own events in the page.
    std::function<void(PageEventRaiser)> page_events;
    // The simulator's scenario file, watched like the USB bus; empty for none.
    std::string scenario_file;
};

// Opens the window on the page through `backend` and runs until the window is closed; returns
// at once when another instance of the program runs, which then presents its window.
// Returns the error when the window cannot open. `setup` must outlive the backend's loop.
std::optional<std::string> run_shell(Backend& backend, const ShellSetup& setup);

}  // namespace tessaro
