/*
 * Steps a web view through a fixed table of zoom levels. The view alone holds the current level:
 * each handler reads it from there and sets the next one, so nothing here can disagree with it.
 * The handlers become window actions with the view as their data, and the application's key
 * bindings reach them by name.
 */
#include "PageZoom.h"

#include <array>

namespace tessaro::gtk {

namespace {

// The levels one step goes through: finer near 100 %, where most readers stop.
constexpr std::array zoom_levels{0.5, 0.67, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
// Zoom levels read back from WebKit are doubles: compare with some room.
constexpr double same_level = 0.001;

void zoom_in(GSimpleAction*, GVariant*, gpointer view)
{
    const double current = webkit_web_view_get_zoom_level(WEBKIT_WEB_VIEW(view));
    // Stays the answer when no level is higher, so zooming in at 3.0 changes nothing.
    double next = zoom_levels.back();
    for (double level : zoom_levels) {
        // From 1.1 a level must exceed 1.101, which gives 1.25; without the margin, a 1.1 read
        // back slightly low would pick 1.1 again.
        if (level > current + same_level) {
            next = level;
            break;
        }
    }
    webkit_web_view_set_zoom_level(WEBKIT_WEB_VIEW(view), next);
}

void zoom_out(GSimpleAction*, GVariant*, gpointer view)
{
    const double current = webkit_web_view_get_zoom_level(WEBKIT_WEB_VIEW(view));
    double next = zoom_levels.front();
    // Searched from the largest down, so the first level that is lower is also the nearest: 1.0
    // gives 0.9, and 0.5 stays.
    for (auto level = zoom_levels.rbegin(); level != zoom_levels.rend(); ++level) {
        if (*level < current - same_level) {
            next = *level;
            break;
        }
    }
    webkit_web_view_set_zoom_level(WEBKIT_WEB_VIEW(view), next);
}

void zoom_reset(GSimpleAction*, GVariant*, gpointer view)
{
    webkit_web_view_set_zoom_level(WEBKIT_WEB_VIEW(view), 1.0);
}

}  // namespace

void add_page_zoom(GtkApplication* application, GtkWindow* window, WebKitWebView* view)
{
    const GActionEntry actions[] = {
        {"zoom-in", zoom_in, nullptr, nullptr, nullptr, {}},
        {"zoom-out", zoom_out, nullptr, nullptr, nullptr, {}},
        {"zoom-reset", zoom_reset, nullptr, nullptr, nullptr, {}},
    };
    GSimpleActionGroup* group = g_simple_action_group_new();
    // The actions keep a plain pointer to the view without a reference, so it must outlive them.
    g_action_map_add_action_entries(G_ACTION_MAP(group), actions, G_N_ELEMENTS(actions), view);
    gtk_widget_insert_action_group(GTK_WIDGET(window), "win", G_ACTION_GROUP(group));
    g_object_unref(group);

    // Ctrl+= is Ctrl+plus without Shift on keyboards that put + above =.
    const char* const zoom_in_keys[] = {"<Control>plus", "<Control>equal", "<Control>KP_Add", nullptr};
    const char* const zoom_out_keys[] = {"<Control>minus", "<Control>KP_Subtract", nullptr};
    const char* const zoom_reset_keys[] = {"<Control>0", "<Control>KP_0", nullptr};
    gtk_application_set_accels_for_action(application, "win.zoom-in", zoom_in_keys);
    gtk_application_set_accels_for_action(application, "win.zoom-out", zoom_out_keys);
    gtk_application_set_accels_for_action(application, "win.zoom-reset", zoom_reset_keys);
}

}  // namespace tessaro::gtk
