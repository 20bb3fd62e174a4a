#include "platform/Text.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

namespace camduel::platform {

namespace {
// The 8x13 font's glyphs reach 10 pixels above the baseline.
constexpr float ascent = 10.0f;
}  // namespace

void drawText(const std::string& text, float x, float y) {
    // The raster colour is latched from the current colour here.
    glRasterPos2f(x, y + ascent);
    for (unsigned char c : text) glutBitmapCharacter(GLUT_BITMAP_8_BY_13, c);
}

int textWidth(const std::string& text) { return static_cast<int>(text.size()) * textCharWidth; }

}  // namespace camduel::platform
