/*
 * Runs the cycle the drawing tests rely on: open a window, prepare a pass, draw, then copy the
 * pixels out for comparison. openTestWindow stores the real window size in two file-level
 * variables, which beginPass uses for the viewport and projection and Snapshot for its buffer. The
 * window must therefore be open before either is used. A Snapshot owns its pixels, so later passes
 * do not change it.
 */
#include "GlTestWindow.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <GL/glx.h>

#include "framework/DrawState.h"

using namespace camduel::framework;

namespace drawtest {

namespace {
// Zero also means that no window has been created yet; openTestWindow and testWindowId both test
// for it.
int windowWidth = 0;
int windowHeight = 0;

// freeglut aborts when a window has to be displayed without a display callback, so an empty one is
// registered.
void noDisplay() {}

}  // namespace

Rgb rgbFromHex(int hex) {
    // Masking drops anything above bit 23: 0x7F123456 gives 0x12, 0x34, 0x56.
    return Rgb{static_cast<std::uint8_t>((hex >> 16) & 0xFF), static_cast<std::uint8_t>((hex >> 8) & 0xFF),
               static_cast<std::uint8_t>(hex & 0xFF)};
}

std::string toString(const Rgb& c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

bool openTestWindow(int width, int height, std::string& whyNot) {
    if (windowWidth != 0) {
        if (width != windowWidth || height != windowHeight) {
            whyNot = "the test window is already open at another size";
            return false;
        }
        return true;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        whyNot = "DISPLAY is not set (start Xvfb and export DISPLAY)";
        return false;
    }
    int argc = 1;
    char name[] = "camduel-draw-test";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutCreateWindow("");
    glutDisplayFunc(noDisplay);
    // Let the window map and learn its size before anything is drawn.
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();

    windowWidth = glutGet(GLUT_WINDOW_WIDTH);
    windowHeight = glutGet(GLUT_WINDOW_HEIGHT);
    if (windowWidth != width || windowHeight != height) {
        whyNot = "window opened at " + std::to_string(windowWidth) + "x" + std::to_string(windowHeight);
        return false;
    }

    // The frame's drawing defaults.
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_BLEND);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    return true;
}

unsigned long testWindowId() {
    // The drawable of a window's GLX context is the X window itself.
    return windowWidth == 0 ? 0 : static_cast<unsigned long>(glXGetCurrentDrawable());
}

void beginPass(int clearGrey) {
    glDrawBuffer(GL_BACK);
    glViewport(0, 0, windowWidth, windowHeight);
    // Grey 100 becomes about 0.392, which an 8-bit channel stores as 100 again, so tests can
    // compare exactly.
    const float g = static_cast<float>(clearGrey) / 255.0f;
    glClearColor(g, g, g, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setupPixelProjection(windowWidth, windowHeight);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glLineWidth(1.0f);
}

Snapshot::Snapshot() : width_(windowWidth), height_(windowHeight) {
    glFinish();
    rgba_.resize(static_cast<size_t>(width_) * height_ * 4);
    glReadBuffer(GL_BACK);
    // Rows must be packed without padding, because the index arithmetic in at and alphaAt assumes
    // width * 4 bytes per row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
}

Rgb Snapshot::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgb{};
    // Flips y, as GL's first row is the bottom one: in a window 1000 high, y 0 reads stored row
    // 999.
    const std::uint8_t* p = &rgba_[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
    return Rgb{p[0], p[1], p[2]};
}

std::uint8_t Snapshot::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return rgba_[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4 + 3];
}

// Pixels outside the window come back from at as black, so they count as matches when c is black.
int Snapshot::count(const Rgb& c, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (at(x, y) == c) ++n;
    return n;
}

}  // namespace drawtest
