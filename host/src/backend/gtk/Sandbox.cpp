#include "Sandbox.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <optional>
#include <string>
#include <vector>

#include "ErrorLine.h"
#include "SandboxBinds.h"

namespace tessaro::gtk {

namespace {

// The paths WebKit itself runs; it does not look them up.
constexpr const char* bubblewrap = "/usr/bin/bwrap";
constexpr const char* dbus_proxy = "/usr/bin/xdg-dbus-proxy";

bool display_is_wayland()
{
#ifdef GDK_WINDOWING_WAYLAND
    return GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default());
#else
    return false;
#endif
}

// What WebKit would bind that this user cannot reach, in a line, or nothing.
std::optional<std::string> why_unbindable_here(const std::vector<SandboxBind>& binds)
{
    for (const auto& bind : binds) {
        if (const auto why = why_unbindable(bind))
            return "cannot bind " + bind.path + " (" + bind.origin + "): " + *why;
    }
    return std::nullopt;
}

// Why the sandbox cannot run here, or nothing. Asked for a sandbox where namespaces are refused
// (a container, a hardened kernel), WebKit fails to start its D-Bus proxy under bubblewrap and
// aborts the whole program. So try bubblewrap first, with the namespaces WebKit asks for and
// the paths it will bind.
std::optional<std::string> why_no_sandbox(const std::vector<SandboxBind>& binds)
{
    if (!g_file_test(bubblewrap, G_FILE_TEST_IS_EXECUTABLE)) return std::string(bubblewrap) + " is missing";
    if (!g_file_test(dbus_proxy, G_FILE_TEST_IS_EXECUTABLE)) return std::string(dbus_proxy) + " is missing";
    std::vector<const char*> argv = {bubblewrap,      "--ro-bind",        "/", "/", "--proc", "/proc", "--dev", "/dev",
                                     "--unshare-all", "--die-with-parent"};
    for (const auto& bind : binds) {
        argv.insert(argv.end(), {bind.required ? "--ro-bind" : "--ro-bind-try", bind.path.c_str(), bind.path.c_str()});
    }
    argv.insert(argv.end(), {"true", nullptr});
    gchar* error_output = nullptr;
    gint status = 0;
    GError* error = nullptr;
    if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv.data()), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
                      nullptr, &error_output, &status, &error)) {
        std::string why = error->message;
        g_error_free(error);
        return why;
    }
    // bubblewrap's first line says why; the program's says it in one.
    std::string why = error_output != nullptr ? g_strstrip(error_output) : "";
    g_free(error_output);
    why = why.substr(0, why.find('\n'));
    if (g_spawn_check_wait_status(status, nullptr)) return std::nullopt;
    return why.empty() ? std::string("bubblewrap failed") : why;
}

}  // namespace

void confine_web_processes(WebKitWebContext* context)
{
    const auto binds = sandbox_binds(display_is_wayland());
    auto why = why_unbindable_here(binds);
    if (!why) why = why_no_sandbox(binds);
    if (why) {
        write_error_line("the page runs without its sandbox: " + *why);
        return;
    }
    webkit_web_context_set_sandbox_enabled(context, TRUE);
}

}  // namespace tessaro::gtk
