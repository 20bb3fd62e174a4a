#pragma once

// Reading back what the window shows, for saving a picture of it.
//
// Provides: the current draw's back buffer as 8-bit RGB rows, top row first.
// Relies on: a current OpenGL context with a back buffer (a double-buffered
// GLUT window; Mesa's llvmpipe under Xvfb serves); call it from the GL thread
// after drawing and before the buffers are swapped.
// Limits: reads exactly width x height pixels from the lower-left corner of
// the window; pixels outside the window read as undefined.

#include <vector>

namespace camduel::platform {

// width * height * 3 bytes, R, G, B per pixel, rows packed without padding.
[[nodiscard]] std::vector<unsigned char> readWindowPixelsRgb(int width, int height);

}  // namespace camduel::platform
