/* Tells each moment the pixels of a band of the X screen change. Damage events say where the
 * screen changed; when a change touches the band, the band is read back and compared with what it
 * held before. Prints "ready" once it watches, then "changed T" (CLOCK_MONOTONIC seconds, when the
 * damage arrived) for each change, until TIMEOUT_S.
 * Usage: band_watch X Y W H TIMEOUT_S */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* FNV-1a over the band's pixels. */
static uint64_t band_hash(Display* display, Window root, int x, int y, int w, int h)
{
    XImage* image = XGetImage(display, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (image == NULL) return 0;
    uint64_t hash = 1469598103934665603u;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            hash ^= (uint64_t)(XGetPixel(image, col, row) & 0xFFFFFF);
            hash *= 1099511628211u;
        }
    }
    XDestroyImage(image);
    return hash;
}

int main(int argc, char** argv)
{
    if (argc != 6) return 2;
    const int x = atoi(argv[1]), y = atoi(argv[2]), w = atoi(argv[3]), h = atoi(argv[4]);
    const double deadline = now() + atof(argv[5]);
    Display* display = XOpenDisplay(NULL);
    int event_base, error_base;
    if (display == NULL || w <= 0 || h <= 0 || !XDamageQueryExtension(display, &event_base, &error_base)) return 3;
    const Window root = DefaultRootWindow(display);
    const Damage damage = XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False);
    uint64_t last = band_hash(display, root, x, y, w, h);
    printf("ready\n");
    fflush(stdout);

    struct pollfd watched = {.fd = ConnectionNumber(display), .events = POLLIN};
    while (now() < deadline) {
        if (XPending(display) == 0 && poll(&watched, 1, 50) <= 0) continue;
        const double arrived = now();
        int touched = 0;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != event_base + XDamageNotify) continue;
            const XRectangle area = ((XDamageNotifyEvent*)&event)->area;
            if (area.x < x + w && area.x + area.width > x && area.y < y + h && area.y + area.height > y) touched = 1;
        }
        if (!touched) continue;
        const uint64_t hash = band_hash(display, root, x, y, w, h);
        if (hash == last) continue;
        last = hash;
        printf("changed %.6f\n", arrived);
        fflush(stdout);
    }
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    return 0;
}
