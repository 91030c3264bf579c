/*
 * Implements the Backend interface with GTK and WebKitGTK: one window holding one web view that is
 * kept on the page origin. claim_instance initialises GTK and so comes first; open_window then
 * creates the context, content manager, view and window that the later calls use without checking.
 * The page scheme, the page script and the unit watch are set up between that and run, which loads
 * the page and blocks in the main loop. The window ends either by being destroyed or by a stop
 * signal, and run cleans up after both.
 */
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "Backend.h"
#include "EngineHelpers.h"
#include "ErrorLine.h"
#include "MainThread.h"
#include "PageOrigin.h"
#include "PageScheme.h"
#include "PageZoom.h"
#include "Sandbox.h"
#include "ScriptMessages.h"
#include "SharedFacts.h"
#include "SingleInstance.h"
#include "UnitEvents.h"

namespace tessaro::gtk {

namespace {

// The window stays on the page origin: other navigations and new windows are refused.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    // Other decisions, such as those on responses, are left to WebKit's default. This test must
    // come before the cast below, which holds only for navigation decisions.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A new window is refused even for a URI on the page origin; a navigation is refused when its
    // URI is missing or lies elsewhere.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || uri == nullptr || !is_page_origin_uri(uri)) {
        write_error_line(std::string("refused to leave the page for ") + (uri ? uri : "(none)"));
        webkit_policy_decision_ignore(decision);
        // TRUE tells WebKit that the decision has been made here; FALSE would let its default
        // handler run too.
        return TRUE;
    }
    return FALSE;
}

// Gives the driver the view already in the window, so a test acts on the real page and no second
// view is made.
WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer view)
{
    return WEBKIT_WEB_VIEW(view);
}

// Data for on_automation_started, which can run long after open_window has returned. The strings
// are therefore copies, and the signal connection owns the record.
struct Automation {
    WebKitWebView* view;
    std::string name;
    std::string version;
};

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data)
{
    const auto& automation = *static_cast<const Automation*>(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, automation.name.c_str());
    // Parts that sscanf cannot read stay zero: "2.5" is reported as 2, 5, 0.
    guint64 major = 0, minor = 0, patch = 0;
    std::sscanf(automation.version.c_str(), "%" G_GUINT64_FORMAT ".%" G_GUINT64_FORMAT ".%" G_GUINT64_FORMAT, &major,
                &minor, &patch);
    webkit_application_info_set_version(info, major, minor, patch);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), automation.view);
}

// Asked to stop from outside (Ctrl+C, `kill`): end the loop; the window is closed after it.
gboolean on_stop_signal(gpointer)
{
    gtk_main_quit();
    // Keeps the source installed, so the g_source_remove in run still finds it after a signal.
    return G_SOURCE_CONTINUE;
}

// Holds its own references to the context, the content manager and any private application. The
// view belongs to the window and the window to GTK, so neither is released in the destructor.
class GtkBackend final : public Backend {
public:
    ~GtkBackend() override
    {
        // Reset by hand because members are otherwise destroyed after this body, when the objects
        // released below would already be gone. The null checks cover a start that stopped before
        // open_window made them.
        unit_events_.reset();
        instance_.reset();
        if (own_application_ != nullptr) g_object_unref(own_application_);
        if (content_ != nullptr) g_object_unref(content_);
        if (context_ != nullptr) g_object_unref(context_);
    }

    InstanceClaim claim_instance(const std::string& application_id, bool test_automation) override
    {
        if (!gtk_init_check(nullptr, nullptr)) {
            const char* display = std::getenv("DISPLAY");
            const char* wayland = std::getenv("WAYLAND_DISPLAY");
            if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
                return {false, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"};
            }
            return {false, "cannot open the display"};
        }
        // Automation makes no claim, so a test run neither wakes a running instance nor is turned
        // away by it. instance_ stays null, which window_application allows for.
        if (test_automation) return {};
        instance_ = std::make_unique<SingleInstance>(application_id, [this] {
            // window_ is null until open_window has made the window, and again once the window is
            // destroyed during run.
            if (window_ != nullptr) gtk_window_present(GTK_WINDOW(window_));
        });
        // An unclaimed result without a message means another instance runs; the display failures
        // above carry their reason.
        return {instance_->claimed(), std::nullopt};
    }

    std::optional<std::string> open_window(const WindowOptions& options) override
    {
        g_set_prgname(std::string(config::executable_name).c_str());
        g_set_application_name(options.product_name.c_str());

        // Checked before the first WebKit object is made, so a failure comes back as text with
        // nothing to undo.
        if (auto why = why_engine_helpers_missing()) return why;
        // The program stores nothing: no HSTS list, salts or HTTP cache in the user's folders.
        context_ = webkit_web_context_new_ephemeral();
        // Done before the view exists, so it is in place before this context starts a web process.
        confine_web_processes(context_);
        content_ = webkit_user_content_manager_new();
        // These three properties can be set only at construction, hence g_object_new with all of
        // them at once.
        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                             content_, "is-controlled-by-automation",
                                             options.test_automation ? TRUE : FALSE, nullptr));
        if (view_ == nullptr) return std::string("cannot create the web view");
        // Composited layers under software GL cost a quarter of the process tree's memory and most of
        // the CPU of the spinning loading view, for nothing this page needs; only anti-aliasing differs.
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view_),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);

        if (options.test_automation) {
            webkit_web_context_set_automation_allowed(context_, TRUE);
            // The record is freed with the connection, when the context goes or the handler is
            // disconnected.
            g_signal_connect_data(
                context_, "automation-started", G_CALLBACK(on_automation_started),
                new Automation{view_, options.product_name, options.version},
                [](gpointer p, GClosure*) { delete static_cast<Automation*>(p); }, GConnectFlags{});
        }

        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_widget_set_name(window_, options.label.c_str());
        gtk_window_set_title(GTK_WINDOW(window_), options.title.c_str());
        gtk_window_set_icon_name(GTK_WINDOW(window_), config::bundle_identifier.data());
        gtk_window_set_default_size(GTK_WINDOW(window_), options.width, options.height);
        gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
        gtk_window_set_resizable(GTK_WINDOW(window_), TRUE);
        // The window takes over the view's floating reference, so destroying the window also lets
        // go of the view.
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        // Must be registered by now: GTK accepts windows only after the application's startup,
        // which registration triggers.
        GtkApplication* application = window_application();
        gtk_window_set_application(GTK_WINDOW(window_), application);
        add_page_zoom(application, GTK_WINDOW(window_), view_);
        return std::nullopt;
    }

    void register_page_scheme(std::string_view scheme, PageFileServer serve) override
    {
        // The gtk:: prefix is needed, as the bare name would find this member function. The scheme
        // goes on context_, so open_window must have succeeded, and run must not yet have loaded a
        // page that uses it.
        gtk::register_page_scheme(context_, scheme, std::move(serve));
    }

    std::string message_channel() const override { return gtk::message_channel; }
    std::string post_function() const override { return gtk::post_function; }

    void install_page_script(const std::string& script, MessageReceiver receive) override
    {
        // The script is injected at document start, so a page already loaded would not get it
        // until its next load.
        gtk::install_page_script(content_, view_, script, std::move(receive));
    }

    void run_on_window_thread(std::function<void()> work) override { run_on_main_thread(std::move(work)); }

    void evaluate_script(const std::string& script) override
    {
        // The length -1 means the script ends at its NUL. With no callback given, its result and
        // any script error are dropped.
        webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    void watch_units(const std::string& scenario_file, std::function<void()> changed) override
    {
        // A second call replaces the earlier watch. The new one is built before the old one is
        // destroyed.
        unit_events_ = std::make_unique<UnitEvents>(scenario_file, unit_change_quiet, std::move(changed));
    }

    void run(const std::string& uri) override
    {
        const gulong quit_on_destroy = g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
        // Sets window_ to null when the window is destroyed, which is how the code after the loop,
        // and the present callback, know that it is gone.
        g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
        // The page (or a driving test) asking to close closes the window, which ends the program.
        g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_widget_destroy), window_);
        const guint stop_sources[] = {g_unix_signal_add(SIGINT, on_stop_signal, nullptr),
                                      g_unix_signal_add(SIGTERM, on_stop_signal, nullptr),
                                      g_unix_signal_add(SIGHUP, on_stop_signal, nullptr)};

        webkit_web_view_load_uri(view_, uri.c_str());
        gtk_widget_show_all(window_);
        gtk_window_present(GTK_WINDOW(window_));
        gtk_widget_grab_focus(GTK_WIDGET(view_));

        // Returns after gtk_main_quit, called by the window's destroy handler or by
        // on_stop_signal.
        gtk_main();

        for (guint source : stop_sources) g_source_remove(source);
        // Still set after a stop signal, null after the user or the page closed the window.
        if (window_ != nullptr) {
            // Disconnected first, since destroying the window would otherwise call gtk_main_quit
            // with no loop running.
            g_signal_handler_disconnect(window_, quit_on_destroy);
            gtk_widget_destroy(window_);
        }
    }

private:
    // The application the window belongs to, which binds its keys: the one instance's, or, under
    // automation or where that one could not register, one of this process alone.
    GtkApplication* window_application()
    {
        if (instance_ != nullptr && g_application_get_is_registered(G_APPLICATION(instance_->application()))) {
            return instance_->application();
        }
        if (own_application_ == nullptr) {
            // Without an id and non-unique, it claims no name on the session bus, so it cannot
            // clash with another process. It is made once and then reused.
            own_application_ = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
            g_application_register(G_APPLICATION(own_application_), nullptr, nullptr);
        }
        return own_application_;
    }

    GtkApplication* own_application_ = nullptr;
    WebKitWebContext* context_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    WebKitWebView* view_ = nullptr;
    GtkWidget* window_ = nullptr;
    std::unique_ptr<UnitEvents> unit_events_;
    std::unique_ptr<SingleInstance> instance_;
};

}  // namespace

}  // namespace tessaro::gtk

namespace tessaro {

// Only constructs the object; GTK is not touched until claim_instance.
std::unique_ptr<Backend> make_backend()
{
    return std::make_unique<gtk::GtkBackend>();
}

}  // namespace tessaro
