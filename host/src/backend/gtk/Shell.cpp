#include "Shell.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "AppConfig.h"
#include "ListViewMark.h"
#include "PageEvents.h"
#include "PageOrigin.h"
#include "PageScheme.h"
#include "ScriptMessages.h"
#include "UnitEvents.h"

namespace tessaro::gtk {

namespace {

// The window's page, index.html, is the entry document the origin's root serves; the page's
// router knows the root as its one route.
const std::string start_uri = std::string(page_origin) + "/";

// The window stays on the page origin: other navigations and new windows are refused.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || uri == nullptr || !is_page_origin_uri(uri)) {
        g_printerr("fenwir-tessaro: refused to leave the page for %s\n", uri ? uri : "(none)");
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
}

WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer view)
{
    return WEBKIT_WEB_VIEW(view);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view)
{
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, std::string(config::product_name).c_str());
    guint64 major = 0, minor = 0, patch = 0;
    std::sscanf(std::string(config::version).c_str(), "%" G_GUINT64_FORMAT ".%" G_GUINT64_FORMAT ".%" G_GUINT64_FORMAT,
                &major, &minor, &patch);
    webkit_application_info_set_version(info, major, minor, patch);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), view);
}

// Asked to stop from outside (Ctrl+C, `kill`): end the loop; the window is closed after it.
gboolean on_stop_signal(gpointer)
{
    gtk_main_quit();
    return G_SOURCE_CONTINUE;
}

}  // namespace

std::optional<std::string> run_shell(const ShellSetup& setup)
{
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
            return std::string("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        }
        return std::string("cannot open the display");
    }
    const std::string product(config::product_name);
    g_set_prgname("fenwir-tessaro");
    g_set_application_name(product.c_str());

    // The program stores nothing: no HSTS list, salts or HTTP cache in the user's folders.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    register_page_scheme(context, setup.page);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                              content, "is-controlled-by-automation",
                                              setup.test_automation ? TRUE : FALSE, nullptr));
    if (view == nullptr) return std::string("cannot create the web view");
    // Composited layers under software GL cost a quarter of the process tree's memory and most of
    // the CPU of the spinning loading view, for nothing this page needs; only anti-aliasing differs.
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    install_page_calls(content, view, setup.facts, setup.handler);
    if (setup.bench_marks) install_list_view_mark(content);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    // Units plugged in or out (or a changed scenario) make the page refresh its list.
    const UnitEvents unit_events(setup.scenario_file, unit_change_quiet,
                                 [view] { raise_page_event(view, "units-changed"); });

    if (setup.test_automation) {
        webkit_web_context_set_automation_allowed(context, TRUE);
        g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
    }

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(window, std::string(config::window_label).c_str());
    gtk_window_set_title(GTK_WINDOW(window), std::string(config::window_title).c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), config::window_width, config::window_height);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    const gulong quit_on_destroy = g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
    // The page (or a driving test) asking to close closes the window, which ends the program.
    g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
    const guint stop_sources[] = {g_unix_signal_add(SIGINT, on_stop_signal, nullptr),
                                  g_unix_signal_add(SIGTERM, on_stop_signal, nullptr),
                                  g_unix_signal_add(SIGHUP, on_stop_signal, nullptr)};

    webkit_web_view_load_uri(view, start_uri.c_str());
    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
    gtk_widget_grab_focus(GTK_WIDGET(view));

    gtk_main();

    for (guint source : stop_sources) g_source_remove(source);
    if (window != nullptr) {
        g_signal_handler_disconnect(window, quit_on_destroy);
        gtk_widget_destroy(window);
    }

    g_object_unref(content);
    g_object_unref(context);
    return std::nullopt;
}

}  // namespace tessaro::gtk
