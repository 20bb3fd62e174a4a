#pragma once

// Text over the drawing layer: one line of text in GLUT's 8x13 bitmap font.
//
// Provides: drawText at a window position, drawTextCentred about one, the
// width of a line in pixels and the font's line height.
// Relies on: freeglut (initialised, with a current window context) for its
// built-in bitmap fonts, so no font files are needed; the GL raster position.
// Limits: Latin-1 characters only; bitmaps are not scaled or rotated by the
// model-view matrix, only their start point moves with it; text whose start
// point falls outside the viewport is not drawn at all (GL drops the whole
// bitmap when the raster position is invalid).

#include <string>

namespace camduel::platform {

constexpr int textLineHeight = 15;  // 13-pixel glyphs plus spacing
constexpr int textCharWidth = 8;

// Draws text in the current colour with the top of its first line at (x, y),
// in the units of the current matrices.
void drawText(const std::string& text, float x, float y);
// The same with the line's middle at centreX: the glyphs keep their size in
// window pixels when the matrices scale the picture, so the line is centred
// by its width in window pixels, not in drawing units.
void drawTextCentred(const std::string& text, float centreX, float y);
int textWidth(const std::string& text);

}  // namespace camduel::platform
