/*
 * Keeps the background colour and three drawing flags in file-level variables and sets up GL state
 * for a frame. The stored colour reaches GL only through clearToBackground. With auto-clear on, a
 * new colour therefore waits for the next clear; with it off, the functions that change the colour
 * clear at once.
 */
#include "framework/DrawState.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "framework/Runner.h"

namespace camduel::framework {

namespace {
BackgroundColor backgroundColor;  // zero until a window resets the defaults
bool backgroundAutoClear = true;
bool smoothingOn = false;
bool alphaBlendingOn = false;
}  // namespace

void clearToBackground() {
    glClearColor(backgroundColor.r, backgroundColor.g, backgroundColor.b, backgroundColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void setBackgroundColor(int r, int g, int b) {
    backgroundColor.r = static_cast<float>(r) / 255.0f;
    backgroundColor.g = static_cast<float>(g) / 255.0f;
    backgroundColor.b = static_cast<float>(b) / 255.0f;
    backgroundColor.a = 1.0f;
    // With auto-clear the next display pass clears; without it nothing else
    // would, so the new colour is applied at once.
    if (!backgroundAutoClear) clearToBackground();
}

BackgroundColor getBackgroundColor() { return backgroundColor; }

void setBackgroundAutoClear(bool on) { backgroundAutoClear = on; }

bool getBackgroundAutoClear() { return backgroundAutoClear; }

void setupPixelProjection() { setupPixelProjection(getPictureWidth(), getPictureHeight()); }

void setupPixelProjection(int w, int h) {
    const float halfFov = static_cast<float>(M_PI / 6.0);
    const float eyeX = static_cast<float>(w) * 0.5f;
    const float eyeY = static_cast<float>(h) * 0.5f;
    // Distance at which the 60 degree view spans exactly h units on the plane z = 0: for h = 600,
    // eyeY is 300 and dist about 519.6, so near is about 52 and far about 5196.
    const float dist = eyeY / std::tan(halfFov);
    const float nearDist = dist / 10.0f;
    const float farDist = dist * 10.0f;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, aspect, nearDist, farDist);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eyeX, eyeY, dist, eyeX, eyeY, 0.0, 0.0, 1.0, 0.0);

    // Flip y so that it grows downwards from the top-left corner.
    glScalef(1.0f, -1.0f, 1.0f);
    // GL applies these calls to a vertex in reverse order, so y is first shifted by -h and then
    // negated: y = 0 lands at h, the top edge, and y = h at 0.
    glTranslatef(0.0f, static_cast<float>(-h), 0.0f);
}

void resetDrawingDefaults() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    smoothingOn = false;
    setAlphaBlending(false);

    backgroundColor.r = backgroundColor.g = backgroundColor.b = 200.0f / 255.0f;
    backgroundColor.a = 1.0f;
    // The auto-clear flag itself is not reset, so a choice made before this call still decides
    // here.
    if (!backgroundAutoClear) clearToBackground();

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void setSmoothing(bool on) { smoothingOn = on; }

bool getSmoothing() { return smoothingOn; }

void setAlphaBlending(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    alphaBlendingOn = on;
}

bool getAlphaBlending() { return alphaBlendingOn; }

}  // namespace camduel::framework
