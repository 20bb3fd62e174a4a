/* xwin: a small X11 helper for the window tests.
 *
 *   xwin list                      top-level windows: id, client size, title
 *   xwin find W H [TIMEOUT_MS [PID]]
 *                                  id of the first mapped top-level window of
 *                                  client size WxH (waits up to TIMEOUT_MS
 *                                  for one to be mapped); with PID, only a
 *                                  window that process made
 *   xwin title ID                  the window's WM_NAME (may be empty)
 *   xwin class ID                  the window's WM_CLASS as "NAME CLASS"
 *                                  (exit status 3 when it has none)
 *   xwin size ID                   client size as WxH
 *   xwin close ID                  send WM_PROTOCOLS/WM_DELETE_WINDOW, as a
 *                                  window manager's close box does
 *   xwin move ID X Y               move the window so that its top-left
 *                                  corner is at (X, Y) on the screen
 *   xwin resize ID W H             resize the client area to WxH, as a
 *                                  window manager does for the user
 *   xwin pixel ID X Y              "R G B" of the pixel at (X, Y) from the
 *                                  client area's top-left corner
 *   xwin grab ID FILE.ppm          the client area as a binary PPM
 *   xwin keep                      keep a connection to the display open for
 *                                  as long as the calling process (the test
 *                                  runner) lives, and return at once; does
 *                                  nothing without a DISPLAY
 *
 * An X server started without -noreset resets when its last client leaves,
 * and a program that connects during the reset cannot open the display.
 * Window tests start and end programs all the time; with one connection
 * kept open the server never sees its last client leave.
 *
 * Tests run side by side on one display, so a window is told apart by the
 * process that made it (the X-Resource extension knows each client's process
 * id), not by its size alone: another test's window, or the window of a
 * program that has just ended and that the server has not yet destroyed,
 * may have the same size.
 *
 * pixel and grab read the window's own picture, not the screen's: for the
 * time of the reading the window is redirected off-screen (Composite
 * extension), so other windows mapped over it do not show, and the reading
 * waits (up to 30 s) until the application has drawn into it again (Damage
 * extension). The application must therefore keep drawing, as a game loop
 * does. A redirected picture starts as a copy of the screen, and Damage
 * cannot tell the server's reports from the application's: a test that
 * expects a picture reads it until it shows, within a limit.
 *
 * X still refuses to read the parts of a window that lie off the screen,
 * and with no window manager a window may sit partly off-screen (freeglut's
 * default position is (-1, -1)): pixel and grab refuse such parts; move the
 * window first.
 *
 * Window ids are printed in hex (0x...) and accepted in any base strtoul
 * understands. Exit status: 0 ok, 1 usage or X error (or nothing drawn in
 * time for pixel or grab), 2 not found, 3 no title.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static int xErrorSeen = 0;

static int onXError(Display* display, XErrorEvent* event) {
    char text[256];
    XGetErrorText(display, event->error_code, text, sizeof text);
    fprintf(stderr, "xwin: X error: %s\n", text);
    xErrorSeen = 1;
    return 0;
}

static Display* openDisplay(void) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "xwin: cannot open display '%s'\n", getenv("DISPLAY") ? getenv("DISPLAY") : "");
        exit(1);
    }
    XSetErrorHandler(onXError);
    return display;
}

static Window parseWindow(const char* text) {
    char* end = NULL;
    unsigned long id = strtoul(text, &end, 0);
    if (end == text || *end != '\0' || id == 0) {
        fprintf(stderr, "xwin: bad window id '%s'\n", text);
        exit(1);
    }
    return (Window)id;
}

static int parseInt(const char* text, const char* what) {
    char* end = NULL;
    long value = strtol(text, &end, 10);
    if (end == text || *end != '\0') {
        fprintf(stderr, "xwin: bad %s '%s'\n", what, text);
        exit(1);
    }
    return (int)value;
}

static void printTitle(Display* display, Window window) {
    XTextProperty property;
    if (XGetWMName(display, window, &property) && property.value != NULL) {
        printf("%.*s", (int)property.nitems, (const char*)property.value);
        XFree(property.value);
    }
}

static int listWindows(Display* display) {
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 1;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
        printf("0x%lx %dx%d+%d+%d %s \"", (unsigned long)children[i], attributes.width, attributes.height, attributes.x,
               attributes.y, attributes.map_state == IsViewable ? "mapped" : "unmapped");
        printTitle(display, children[i]);
        printf("\"\n");
    }
    if (children) XFree(children);
    return 0;
}

/* The process id of the client that made the window, or -1 when the server
 * does not say. */
static long windowPid(Display* display, Window window) {
    XResClientIdSpec spec = {window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = NULL;
    long pid = -1;
    if (XResQueryClientIds(display, 1, &spec, &count, &ids) != Success) return -1;
    for (long i = 0; i < count && pid < 0; ++i) pid = XResGetClientPid(&ids[i]);
    XResClientIdsDestroy(count, ids);
    return pid;
}

/* The first mapped top-level window of the client size (and, when pid is not
 * negative, made by that process), or 0. */
static Window findWindow(Display* display, int width, int height, long pid) {
    Window root, parent, *children = NULL, found = 0;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
        if (attributes.map_state == IsViewable && attributes.width == width && attributes.height == height &&
            (pid < 0 || windowPid(display, children[i]) == pid)) {
            found = children[i];
        }
    }
    if (children) XFree(children);
    return found;
}

static long millisSince(const struct timespec* start) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start->tv_sec) * 1000L + (now.tv_nsec - start->tv_nsec) / 1000000L;
}

/* Waits until the server has sent an event or the deadline (timeoutMillis
 * from start) has passed; false on the deadline. */
static int awaitEvent(Display* display, const struct timespec* start, long timeoutMillis) {
    while (XPending(display) == 0) {
        long left = timeoutMillis - millisSince(start);
        if (left <= 0) return 0;
        struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        if (poll(&connection, 1, left > 1000 ? 1000 : (int)left) < 0 && errno != EINTR) return 0;
    }
    return 1;
}

/* Waits up to timeoutMillis for a matching window to be mapped: it looks
 * again whenever a top-level window is mapped or changes its size. */
static Window awaitWindow(Display* display, int width, int height, long pid, long timeoutMillis) {
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    for (;;) {
        Window found = findWindow(display, width, height, pid);
        if (found != 0) return found;
        int changed = 0;
        while (!changed) {
            if (!awaitEvent(display, &start, timeoutMillis)) return 0;
            XEvent event;
            XNextEvent(display, &event);
            changed = event.type == MapNotify || event.type == ConfigureNotify;
        }
    }
}

static int sendDelete(Display* display, Window window) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return xErrorSeen ? 1 : 0;
}

/* Waits up to timeoutMillis until the window has been drawn into twice
 * (Damage extension); drawing done before the call does not count. The
 * server, too, reports damage now and then (when the window is redirected,
 * and at times while other clients work), but a program that keeps drawing
 * reports far more often: of two reports in a row, at least one is almost
 * always the program's. Tests that expect a picture still read it again
 * until it shows. */
static int awaitDrawing(Display* display, Window window, long timeoutMillis) {
    int eventBase = 0, errorBase = 0;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
        fprintf(stderr, "xwin: the display lacks the Damage extension\n");
        return 0;
    }
    Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    if (xErrorSeen) return 0;
    /* What is reported as soon as the window is watched is not the
     * application's drawing (a redirected window reports its whole area at
     * once, before anything was drawn into its new picture): it does not
     * count. */
    for (int queued = XPending(display); queued > 0; --queued) {
        XEvent event;
        XNextEvent(display, &event);
    }
    XDamageSubtract(display, damage, None, None);
    XSync(display, False);
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int reports = 0; reports < 2;) {
        if (!awaitEvent(display, &start, timeoutMillis)) {
            fprintf(stderr, "xwin: the application drew nothing into the window for %ld ms\n", timeoutMillis);
            return 0;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == eventBase + XDamageNotify && ((XDamageNotifyEvent*)&event)->drawable == window) {
            ++reports;
            XDamageSubtract(display, damage, None, None);
        }
    }
    XDamageDestroy(display, damage);
    return 1;
}

/* Gives the window a picture of its own, off the screen, for as long as this
 * connection lasts, and waits until the application has drawn into it: from
 * then on reading the window shows what the application drew, whatever lies
 * over the window on the screen. */
static int awaitOwnPicture(Display* display, Window window) {
    int eventBase = 0, errorBase = 0, major = 0, minor = 2;
    if (!XCompositeQueryExtension(display, &eventBase, &errorBase) ||
        !XCompositeQueryVersion(display, &major, &minor)) {
        fprintf(stderr, "xwin: the display lacks the Composite extension\n");
        return 0;
    }
    XCompositeRedirectWindow(display, window, CompositeRedirectAutomatic);
    /* The redirected picture starts as a copy of the screen; only drawing
     * after the redirection shows the application's own picture. */
    XSync(display, False);
    return awaitDrawing(display, window, 30000);
}

/* Grabs the rectangle (x, y, width, height) of the window's client area,
 * provided it lies wholly on the screen. */
static XImage* grabRect(Display* display, Window window, int x, int y, int width, int height) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return NULL;
    if (attributes.map_state != IsViewable) {
        fprintf(stderr, "xwin: window is not viewable\n");
        return NULL;
    }
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > attributes.width || y + height > attributes.height) {
        fprintf(stderr, "xwin: (%d, %d) %dx%d lies outside the %dx%d client area\n", x, y, width, height,
                attributes.width, attributes.height);
        return NULL;
    }
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(display, window, attributes.root, x, y, &rootX, &rootY, &child);
    int screenWidth = WidthOfScreen(attributes.screen), screenHeight = HeightOfScreen(attributes.screen);
    if (rootX < 0 || rootY < 0 || rootX + width > screenWidth || rootY + height > screenHeight) {
        fprintf(stderr, "xwin: (%d, %d) %dx%d of the window is off the screen; move the window first\n", x, y, width,
                height);
        return NULL;
    }
    if (!awaitOwnPicture(display, window)) return NULL;
    return XGetImage(display, window, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
}

static XImage* grabClient(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return NULL;
    return grabRect(display, window, 0, 0, attributes.width, attributes.height);
}

/* Converts one pixel of a TrueColor image into 8-bit R, G, B. */
static void pixelRgb(XImage* image, int x, int y, unsigned char rgb[3]) {
    unsigned long value = XGetPixel(image, x, y);
    unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
    for (int c = 0; c < 3; ++c) {
        unsigned long mask = masks[c];
        if (mask == 0) {
            rgb[c] = 0;
            continue;
        }
        int shift = 0;
        while (((mask >> shift) & 1u) == 0) ++shift;
        unsigned long max = mask >> shift;
        rgb[c] = (unsigned char)(((value & mask) >> shift) * 255u / max);
    }
}

static int printPixel(Display* display, Window window, int x, int y) {
    XImage* image = grabRect(display, window, x, y, 1, 1);
    if (image == NULL) return 1;
    unsigned char rgb[3];
    pixelRgb(image, 0, 0, rgb);
    printf("%d %d %d\n", rgb[0], rgb[1], rgb[2]);
    XDestroyImage(image);
    return 0;
}

static int grabToFile(Display* display, Window window, const char* path) {
    XImage* image = grabClient(display, window);
    if (image == NULL) return 1;
    FILE* out = fopen(path, "wb");
    if (out == NULL) {
        perror(path);
        XDestroyImage(image);
        return 1;
    }
    fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            unsigned char rgb[3];
            pixelRgb(image, x, y, rgb);
            fwrite(rgb, 1, 3, out);
        }
    }
    int failed = ferror(out);
    if (fclose(out) != 0) failed = 1;
    XDestroyImage(image);
    return failed ? 1 : 0;
}

/* Hands the connection to a child that holds it while the caller of xwin
 * lives, and returns at once. The child leaves the caller's output alone, so
 * a test runner reading it does not wait for the child. */
static int keepDisplay(Display* display) {
    pid_t runner = getppid();
    pid_t keeper = fork();
    if (keeper < 0) {
        perror("xwin: fork");
        return 1;
    }
    /* The caller returns without touching the shared connection again. */
    if (keeper > 0) _exit(0);
    setsid();
    int nothing = open("/dev/null", O_RDWR);
    if (nothing >= 0) {
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        if (nothing > STDERR_FILENO) close(nothing);
    }
    /* Reading the connection now and then notices a server that went away
     * (Xlib then ends the process). */
    while (kill(runner, 0) == 0 || errno == EPERM) {
        struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 1000);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
    XCloseDisplay(display);
    _exit(0);
}

static int usage(void) {
    fprintf(stderr,
            "usage: xwin list | find W H [TIMEOUT_MS [PID]] | title ID | class ID | size ID |\n"
            "            close ID | move ID X Y | resize ID W H | pixel ID X Y | grab ID FILE.ppm | keep\n");
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const char* command = argv[1];
    if (strcmp(command, "keep") == 0 && (getenv("DISPLAY") == NULL || *getenv("DISPLAY") == '\0')) return 0;
    Display* display = openDisplay();
    int status = 1;

    if (strcmp(command, "list") == 0 && argc == 2) {
        status = listWindows(display);
    } else if (strcmp(command, "find") == 0 && argc >= 4 && argc <= 6) {
        int width = parseInt(argv[2], "width");
        int height = parseInt(argv[3], "height");
        long timeout = argc >= 5 ? parseInt(argv[4], "timeout") : 0;
        long pid = argc == 6 ? parseInt(argv[5], "process id") : -1;
        Window found = awaitWindow(display, width, height, pid, timeout);
        if (found != 0) {
            printf("0x%lx\n", (unsigned long)found);
            status = 0;
        } else {
            status = 2;
        }
    } else if (strcmp(command, "title") == 0 && argc == 3) {
        Window window = parseWindow(argv[2]);
        XTextProperty property;
        if (XGetWMName(display, window, &property)) {
            printf("%.*s\n", (int)property.nitems, property.value ? (const char*)property.value : "");
            if (property.value) XFree(property.value);
            status = 0;
        } else {
            status = xErrorSeen ? 1 : 3;
        }
    } else if (strcmp(command, "class") == 0 && argc == 3) {
        XClassHint hint;
        if (XGetClassHint(display, parseWindow(argv[2]), &hint)) {
            printf("%s %s\n", hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : "");
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
            status = 0;
        } else {
            status = xErrorSeen ? 1 : 3;
        }
    } else if (strcmp(command, "resize") == 0 && argc == 5) {
        int width = parseInt(argv[3], "width");
        int height = parseInt(argv[4], "height");
        if (width <= 0 || height <= 0) {
            status = usage();
        } else {
            XResizeWindow(display, parseWindow(argv[2]), (unsigned)width, (unsigned)height);
            XSync(display, False);
            status = xErrorSeen ? 1 : 0;
        }
    } else if (strcmp(command, "size") == 0 && argc == 3) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, parseWindow(argv[2]), &attributes)) {
            printf("%dx%d\n", attributes.width, attributes.height);
            status = 0;
        }
    } else if (strcmp(command, "close") == 0 && argc == 3) {
        status = sendDelete(display, parseWindow(argv[2]));
    } else if (strcmp(command, "move") == 0 && argc == 5) {
        XMoveWindow(display, parseWindow(argv[2]), parseInt(argv[3], "x"), parseInt(argv[4], "y"));
        XSync(display, False);
        status = xErrorSeen ? 1 : 0;
    } else if (strcmp(command, "pixel") == 0 && argc == 5) {
        status = printPixel(display, parseWindow(argv[2]), parseInt(argv[3], "x"), parseInt(argv[4], "y"));
    } else if (strcmp(command, "grab") == 0 && argc == 4) {
        status = grabToFile(display, parseWindow(argv[2]), argv[3]);
    } else if (strcmp(command, "keep") == 0 && argc == 2) {
        status = keepDisplay(display);
    } else {
        status = usage();
    }

    XCloseDisplay(display);
    return xErrorSeen && status == 0 ? 1 : status;
}
