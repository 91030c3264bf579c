/* Watches the X screen for the first moment at least MIN_PIXELS pixels of colour RRGGBB are on it,
 * and prints that moment (CLOCK_MONOTONIC seconds). Damage events say where the screen changed;
 * only the changed rectangles are read back. Prints "ready" once it watches.
 * Usage: screen_watch RRGGBB MIN_PIXELS TIMEOUT_S */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static long count_colour(Display* display, Window root, int x, int y, int w, int h, unsigned long colour)
{
    XImage* image = XGetImage(display, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (image == NULL) return 0;
    long found = 0;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            if ((XGetPixel(image, col, row) & 0xFFFFFF) == colour) ++found;
    XDestroyImage(image);
    return found;
}

int main(int argc, char** argv)
{
    if (argc != 4) return 2;
    const unsigned long colour = strtoul(argv[1], NULL, 16);
    const long min_pixels = atol(argv[2]);
    const double deadline = now() + atof(argv[3]);
    Display* display = XOpenDisplay(NULL);
    int event_base, error_base;
    if (display == NULL || !XDamageQueryExtension(display, &event_base, &error_base)) return 3;
    const Window root = DefaultRootWindow(display);
    const int screen_w = DisplayWidth(display, DefaultScreen(display));
    const int screen_h = DisplayHeight(display, DefaultScreen(display));
    const Damage damage = XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);

    struct pollfd watched = {.fd = ConnectionNumber(display), .events = POLLIN};
    while (now() < deadline) {
        if (XPending(display) == 0 && poll(&watched, 1, 50) <= 0) continue;
        const double arrived = now();
        int x0 = screen_w, y0 = screen_h, x1 = 0, y1 = 0;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != event_base + XDamageNotify) continue;
            const XRectangle area = ((XDamageNotifyEvent*)&event)->area;
            if (area.x < x0) x0 = area.x;
            if (area.y < y0) y0 = area.y;
            if (area.x + area.width > x1) x1 = area.x + area.width;
            if (area.y + area.height > y1) y1 = area.y + area.height;
        }
        if (x0 < 0) x0 = 0;
        if (y0 < 0) y0 = 0;
        if (x1 > screen_w) x1 = screen_w;
        if (y1 > screen_h) y1 = screen_h;
        /* A region may reach the screen in several pieces: once some of the colour is in the
         * changed part, count it over the whole screen. */
        if (x0 < x1 && y0 < y1 && count_colour(display, root, x0, y0, x1 - x0, y1 - y0, colour) > 0 &&
            count_colour(display, root, 0, 0, screen_w, screen_h, colour) >= min_pixels) {
            printf("seen %.6f\n", arrived);
            fflush(stdout);
            XDamageDestroy(display, damage);
            XCloseDisplay(display);
            return 0;
        }
    }
    fprintf(stderr, "screen_watch: no %ld pixels of %06lx within %s s\n", min_pixels, colour, argv[3]);
    return 1;
}
