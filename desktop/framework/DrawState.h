#pragma once

namespace camduel::framework {

// The frame's drawing state: background colour, auto-clear, the pixel
// projection and the reset of drawing defaults when a window opens.
// All calls need a current GL context except the getters and the flag
// setters.

struct BackgroundColor {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

void setBackgroundColor(int r, int g, int b);  // 0..255 each, not clamped
BackgroundColor getBackgroundColor();
void setBackgroundAutoClear(bool on);
// Clears colour and depth of the current draw buffer to the background colour.
void clearToBackground();
[[nodiscard]] bool getBackgroundAutoClear();

// One unit per picture pixel, origin top-left, y down, on the plane z = 0
// (a picture pixel is a window pixel while the window has the size it was
// opened at).
void setupPixelProjection();
// The same for a drawing surface of the given size (the picture's size is
// what the frame passes).
void setupPixelProjection(int width, int height);

// Vertex arrays on, other arrays off, smoothing and blending off,
// background grey 200/255, drawing colour opaque white.
void resetDrawingDefaults();

// Shape smoothing and alpha blending flags of the drawing layer; both start
// off and resetDrawingDefaults turns them off again. Blending also switches
// GL_BLEND (needs a GL context); smoothing is a flag only.
void setSmoothing(bool on);
bool getSmoothing();
void setAlphaBlending(bool on);
bool getAlphaBlending();

}  // namespace camduel::framework
