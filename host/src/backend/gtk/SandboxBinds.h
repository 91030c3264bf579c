#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessaro::gtk {

// A host path that WebKit's launcher binds into the web process's sandbox, or into the sandbox
// of the D-Bus proxy it starts beside it, because the environment or the session names it.
// bubblewrap skips an absent path it may skip and fails on any path it cannot reach, and
// WebKit then aborts the whole program: these are looked at before the engine starts.
struct SandboxBind {
    std::string path;
    // The variable (or the folder) that names it, for the message.
    std::string origin;
    // bubblewrap fails even when it is absent.
    bool required = false;
};

// Every such path in this process's environment. `wayland`: the display is a Wayland one, whose
// socket is bound in place of X's.
std::vector<SandboxBind> sandbox_binds(bool wayland);

// Why bubblewrap could not bind `bind` for this user (the system's words), or nothing.
std::optional<std::string> why_unbindable(const SandboxBind& bind);

// Leaves out of this process's environment, which the engine's processes inherit, what it names
// that this user cannot reach and so could not use anyway: the X authority file, the runtime
// folder, the session and accessibility buses, the sound server. As a start with `su` leaves
// them, another user's. Before GTK starts and before any other thread runs.
void leave_out_unreachable_session_paths();

}  // namespace tessaro::gtk
