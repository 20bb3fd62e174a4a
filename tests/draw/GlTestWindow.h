#pragma once

// A real GLUT window for drawing tests: one per test process, created on
// first use, with the game's display mode and the frame's drawing defaults.
// Drawing goes to the back buffer and is read back with glReadPixels before
// any swap. Needs an X display (DISPLAY), e.g. Xvfb with Mesa's llvmpipe.

#include <cstdint>
#include <string>
#include <vector>

#include <GL/gl.h>

namespace drawtest {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

Rgb rgbFromHex(int hex);
std::string toString(const Rgb& c);

// Opens the window (once) and makes its context current. Returns false with
// a reason when no display can be used.
bool openTestWindow(int width, int height, std::string& whyNot);

// The test window's X window id, for tools that address it (xdotool); 0
// before it is open.
unsigned long testWindowId();

// Prepares one pass as the frame's display pass does: viewport, clear to the
// given grey, one unit per window pixel with the origin top-left and y down,
// drawing colour white, line width 1.
void beginPass(int clearGrey);

// The back buffer, read after glFinish; rows top first.
class Snapshot {
public:
    Snapshot();
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const;
    std::uint8_t alphaAt(int x, int y) const;
    // How many pixels of the rectangle [x0, x1) x [y0, y1) have the colour.
    int count(const Rgb& c, int x0, int y0, int x1, int y1) const;
    int count(const Rgb& c) const { return count(c, 0, 0, width_, height_); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_;  // bottom row first, as GL returns it
};

}  // namespace drawtest
