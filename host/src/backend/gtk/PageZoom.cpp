#include "PageZoom.h"

#include <array>

namespace tessaro::gtk {

namespace {

// The levels one step goes through: finer near 100 %, where most readers stop.
constexpr std::array zoom_levels{0.5, 0.67, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
// Zoom levels read back from WebKit are doubles: compare with some room.
constexpr double same_level = 0.001;

gboolean zoom_in(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer view)
{
    const double current = webkit_web_view_get_zoom_level(WEBKIT_WEB_VIEW(view));
    double next = zoom_levels.back();
    for (double level : zoom_levels) {
        if (level > current + same_level) {
            next = level;
            break;
        }
    }
    webkit_web_view_set_zoom_level(WEBKIT_WEB_VIEW(view), next);
    return TRUE;
}

gboolean zoom_out(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer view)
{
    const double current = webkit_web_view_get_zoom_level(WEBKIT_WEB_VIEW(view));
    double next = zoom_levels.front();
    for (auto level = zoom_levels.rbegin(); level != zoom_levels.rend(); ++level) {
        if (*level < current - same_level) {
            next = *level;
            break;
        }
    }
    webkit_web_view_set_zoom_level(WEBKIT_WEB_VIEW(view), next);
    return TRUE;
}

gboolean zoom_reset(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer view)
{
    webkit_web_view_set_zoom_level(WEBKIT_WEB_VIEW(view), 1.0);
    return TRUE;
}

struct ZoomKey {
    guint key;
    GCallback action;
};

}  // namespace

void add_page_zoom_keys(GtkWindow* window, WebKitWebView* view)
{
    // Ctrl+= is Ctrl+plus without Shift on keyboards that put + above =.
    const ZoomKey keys[] = {
        {GDK_KEY_plus, G_CALLBACK(zoom_in)},         {GDK_KEY_equal, G_CALLBACK(zoom_in)},
        {GDK_KEY_KP_Add, G_CALLBACK(zoom_in)},       {GDK_KEY_minus, G_CALLBACK(zoom_out)},
        {GDK_KEY_KP_Subtract, G_CALLBACK(zoom_out)}, {GDK_KEY_0, G_CALLBACK(zoom_reset)},
        {GDK_KEY_KP_0, G_CALLBACK(zoom_reset)},
    };
    GtkAccelGroup* group = gtk_accel_group_new();
    for (const ZoomKey& zoom_key : keys) {
        gtk_accel_group_connect(group, zoom_key.key, GDK_CONTROL_MASK, GtkAccelFlags{},
                                g_cclosure_new(zoom_key.action, view, nullptr));
    }
    gtk_window_add_accel_group(window, group);
    g_object_unref(group);
}

}  // namespace tessaro::gtk
