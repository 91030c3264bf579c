#include "Sandbox.h"

#include <optional>
#include <string>

#include "ErrorLine.h"

namespace tessaro::gtk {

namespace {

// The paths WebKit itself runs; it does not look them up.
constexpr const char* bubblewrap = "/usr/bin/bwrap";
constexpr const char* dbus_proxy = "/usr/bin/xdg-dbus-proxy";

// Why the sandbox cannot run here, or nothing. Asked for a sandbox where namespaces are refused
// (a container, a hardened kernel), WebKit fails to start its D-Bus proxy under bubblewrap and
// aborts the whole program. So try bubblewrap first, with the namespaces WebKit asks for.
std::optional<std::string> why_no_sandbox()
{
    if (!g_file_test(bubblewrap, G_FILE_TEST_IS_EXECUTABLE)) return std::string(bubblewrap) + " is missing";
    if (!g_file_test(dbus_proxy, G_FILE_TEST_IS_EXECUTABLE)) return std::string(dbus_proxy) + " is missing";
    const char* argv[] = {bubblewrap,      "--ro-bind",         "/",    "/",    "--proc", "/proc", "--dev", "/dev",
                          "--unshare-all", "--die-with-parent", "true", nullptr};
    gchar* error_output = nullptr;
    gint status = 0;
    GError* error = nullptr;
    if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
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
    if (const auto why = why_no_sandbox()) {
        write_error_line("the page runs without its sandbox: " + *why);
        return;
    }
    webkit_web_context_set_sandbox_enabled(context, TRUE);
}

}  // namespace tessaro::gtk
