/* xwin: a small X11 helper for the window tests.
 *
 *   xwin list                      top-level windows: id, client size, title
 *   xwin find W H [TIMEOUT_MS]     id of the first mapped top-level window of
 *                                  client size WxH (waits up to TIMEOUT_MS)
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
 *
 * X keeps no contents for the parts of a window outside the screen, and with
 * no window manager a window may sit partly off-screen (freeglut's default
 * position is (-1, -1)): pixel and grab refuse such parts; move the window
 * first.
 *
 * Window ids are printed in hex (0x...) and accepted in any base strtoul
 * understands. Exit status: 0 ok, 1 usage or X error, 2 not found, 3 no title.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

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
        printf("0x%lx %dx%d+%d+%d %s \"", (unsigned long)children[i], attributes.width, attributes.height,
               attributes.x, attributes.y, attributes.map_state == IsViewable ? "mapped" : "unmapped");
        printTitle(display, children[i]);
        printf("\"\n");
    }
    if (children) XFree(children);
    return 0;
}

static Window findWindow(Display* display, int width, int height) {
    Window root, parent, *children = NULL, found = 0;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
        if (attributes.map_state == IsViewable && attributes.width == width && attributes.height == height) {
            found = children[i];
        }
    }
    if (children) XFree(children);
    return found;
}

static void sleepMillis(long millis) {
    struct timespec pause = {millis / 1000, (millis % 1000) * 1000000L};
    nanosleep(&pause, NULL);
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

/* Grabs the rectangle (x, y, width, height) of the window's client area,
 * provided it lies wholly on the screen. */
static XImage* grabRect(Display* display, Window window, int x, int y, int width, int height) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return NULL;
    if (attributes.map_state != IsViewable) {
        fprintf(stderr, "xwin: window is not viewable\n");
        return NULL;
    }
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > attributes.width ||
        y + height > attributes.height) {
        fprintf(stderr, "xwin: (%d, %d) %dx%d lies outside the %dx%d client area\n", x, y, width, height,
                attributes.width, attributes.height);
        return NULL;
    }
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(display, window, attributes.root, x, y, &rootX, &rootY, &child);
    int screenWidth = WidthOfScreen(attributes.screen), screenHeight = HeightOfScreen(attributes.screen);
    if (rootX < 0 || rootY < 0 || rootX + width > screenWidth || rootY + height > screenHeight) {
        fprintf(stderr, "xwin: (%d, %d) %dx%d of the window is off the screen; move the window first\n", x, y,
                width, height);
        return NULL;
    }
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

static int usage(void) {
    fprintf(stderr,
            "usage: xwin list | find W H [TIMEOUT_MS] | title ID | class ID | size ID |\n"
            "            close ID | move ID X Y | resize ID W H | pixel ID X Y | grab ID FILE.ppm\n");
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const char* command = argv[1];
    Display* display = openDisplay();
    int status = 1;

    if (strcmp(command, "list") == 0 && argc == 2) {
        status = listWindows(display);
    } else if (strcmp(command, "find") == 0 && (argc == 4 || argc == 5)) {
        int width = parseInt(argv[2], "width");
        int height = parseInt(argv[3], "height");
        long timeout = argc == 5 ? parseInt(argv[4], "timeout") : 0;
        Window found = 0;
        for (long waited = 0;; waited += 50) {
            found = findWindow(display, width, height);
            if (found != 0 || waited >= timeout) break;
            sleepMillis(50);
        }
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
    } else {
        status = usage();
    }

    XCloseDisplay(display);
    return xErrorSeen && status == 0 ? 1 : status;
}
