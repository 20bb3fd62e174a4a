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

void drawTextCentred(const std::string& text, float centreX, float y) {
    glRasterPos2f(centreX, y + ascent);
    // An empty bitmap only moves the raster position, in window pixels.
    glBitmap(0, 0, 0.0f, 0.0f, -static_cast<float>(textWidth(text)) / 2.0f, 0.0f, nullptr);
    for (unsigned char c : text) glutBitmapCharacter(GLUT_BITMAP_8_BY_13, c);
}

int textWidth(const std::string& text) { return static_cast<int>(text.size()) * textCharWidth; }

}  // namespace camduel::platform
