#include "framework/FrameLoop.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>

#include "framework/BaseApp.h"
#include "framework/DrawState.h"
#include "framework/Events.h"
#include "framework/Log.h"
#include "framework/PictureFit.h"
#include "framework/Runner.h"
#include "framework/Time.h"
#include "framework/Window.h"

namespace camduel::framework {

namespace {
constexpr int escapeKey = 27;
constexpr int specialKeyFlag = 256;
constexpr int buttonPressed = 0;   // GLUT_DOWN
constexpr int buttonReleased = 1;  // GLUT_UP

// One record per notifying callback, overwritten before each notification;
// press and release share theirs.
EventArgs voidEventArgs;
KeyEventArgs keyPressArgs;
KeyEventArgs keyReleaseArgs;
KeyEventArgs specialPressArgs;
KeyEventArgs specialReleaseArgs;
MouseEventArgs mouseButtonArgs;
MouseEventArgs mouseDragArgs;
MouseEventArgs mouseMoveArgs;
ResizeEventArgs resizeArgs;

bool exitSequenceStarted = false;

// The app's picture size: the size the window was opened at, or the window's
// own while none was (a window state set up by hand).
PicturePoint pictureSize(const GlutWindowState& s) {
    if (s.pictureWidth > 0 && s.pictureHeight > 0) return {s.pictureWidth, s.pictureHeight};
    return {s.windowWidth, s.windowHeight};
}

PictureArea pictureArea(const GlutWindowState& s) {
    return fitPicture(s.pictureWidth, s.pictureHeight, s.windowWidth, s.windowHeight);
}

void applyScreenModeSwitch(GlutWindowState& s) {
    if (s.screenMode == gameMode || !s.screenModeChanged) return;
    if (s.screenMode == fullScreen) {
        s.savedWindowX = glutGet(GLUT_WINDOW_X);
        s.savedWindowY = glutGet(GLUT_WINDOW_Y);
        // A window the player resized comes back at that size.
        if (s.frameCount > 0) {
            s.savedWindowWidth = glutGet(GLUT_WINDOW_WIDTH);
            s.savedWindowHeight = glutGet(GLUT_WINDOW_HEIGHT);
        }
        glutFullScreen();
    } else if (s.screenMode == windowed) {
        if (s.savedWindowWidth > 0 && s.savedWindowHeight > 0) {
            glutReshapeWindow(s.savedWindowWidth, s.savedWindowHeight);
        } else {
            glutReshapeWindow(s.requestedWidth, s.requestedHeight);
        }
        if (s.frameCount > 0) glutPositionWindow(s.savedWindowX, s.savedWindowY);
    }
    s.screenModeChanged = false;
}
}  // namespace

void beginCycle(BaseApp* app) {
    GlutWindow::state.app = app;
    if (app != nullptr) {
        app->setup();
        app->update();
    }
    EventArgs setupArgs;
    coreEvents.setup.notify(setupArgs);
    EventArgs updateArgs;
    coreEvents.update.notify(updateArgs);
}

void runIdlePass(SleepFunction sleepMillis) {
    GlutWindowState& s = GlutWindow::state;
    if (s.frameCount != 0 && s.frameRateLimited) {
        // Taken in wrap-around arithmetic. A negative interval means the
        // elapsed-time origin was reset since the last pass: how long ago that
        // pass was is unknown, so the pass waits at most one frame's time.
        int sinceLastIdle = millisBetween(s.lastIdleMillis, elapsedMillis());
        if (sinceLastIdle < 0) sinceLastIdle = 0;
        if (sinceLastIdle <= s.millisPerFrame) sleepMillis(s.millisPerFrame - sinceLastIdle);
    }
    s.lastIdleMillis = elapsedMillis();
    if (s.app != nullptr) s.app->update();
    coreEvents.update.notify(voidEventArgs);
}

void updateFrameTiming(int nowMillis) {
    GlutWindowState& s = GlutWindow::state;
    // The interval in whole milliseconds (wrap-around arithmetic, like the
    // clock), then in seconds; only the rate's smoothing is single precision.
    const int millis = millisBetween(s.lastFrameStart, nowMillis);
    const float d = static_cast<float>(millis) / 1000.0f;
    // Two passes within one tick give d == 0 and leave the rate alone.
    if (d > 0.00001) s.smoothedFrameRate = 0.9f * s.smoothedFrameRate + 0.1f * (1.0f / d);
    s.lastFrameSeconds = d;
    s.lastFrameStart = nowMillis;
}

void runDisplayPass() {
    GlutWindowState& s = GlutWindow::state;
    applyScreenModeSwitch(s);

    // The app's picture, scaled to fit the window with its proportions kept;
    // the clear covers the whole window, so the bars show the background.
    const PictureArea area = pictureArea(s);
    const int windowHeight = std::max(s.windowHeight, 1);
    glViewport(area.x, windowHeight - area.y - area.height, area.width, area.height);

    const bool autoClear = getBackgroundAutoClear();
    // Without auto-clear the picture accumulates in the front buffer; with it,
    // drawing goes to the back buffer that the swap shows (also after
    // auto-clear has been switched back on).
    glDrawBuffer(autoClear ? GL_BACK : GL_FRONT);
    glDisable(GL_SCISSOR_TEST);
    if (autoClear || s.frameCount <= 2) clearToBackground();

    // Wide lines and bitmaps may reach past the viewport: the scissor keeps
    // everything the app draws off the bars.
    glScissor(area.x, windowHeight - area.y - area.height, area.width, area.height);
    glEnable(GL_SCISSOR_TEST);
    if (s.screenSetupEnabled) {
        const PicturePoint size = pictureSize(s);
        setupPixelProjection(size.x, size.y);
    }
    if (s.app != nullptr) s.app->draw();
    coreEvents.draw.notify(voidEventArgs);
    glDisable(GL_SCISSOR_TEST);

    // The app may have switched auto-clear while drawing; presenting follows
    // the switch as it stands now.
    if (getBackgroundAutoClear()) {
        glutSwapBuffers();
    } else if (s.framesSinceResize <= 2) {
        clearToBackground();
    } else {
        glFlush();
    }
    s.framesSinceResize++;

    updateFrameTiming(elapsedMillis());
    s.frameCount++;
}

bool dispatchKeyPressed(int key) {
    BaseApp* app = GlutWindow::state.app;
    if (app != nullptr) app->keyPressed(key);
    keyPressArgs.key = key;
    coreEvents.keyPressed.notify(keyPressArgs);
    if (key != escapeKey) return false;
    logMessage(LOG_VERBOSE, "GLUT app is being terminated!");
    return true;
}

void dispatchKeyReleased(int key) {
    BaseApp* app = GlutWindow::state.app;
    if (app != nullptr) app->keyReleased(key);
    keyReleaseArgs.key = key;
    coreEvents.keyReleased.notify(keyReleaseArgs);
}

void dispatchSpecialPressed(int code) {
    const int key = code | specialKeyFlag;
    BaseApp* app = GlutWindow::state.app;
    if (app != nullptr) app->keyPressed(key);
    specialPressArgs.key = key;
    coreEvents.keyPressed.notify(specialPressArgs);
}

void dispatchSpecialReleased(int code) {
    const int key = code | specialKeyFlag;
    BaseApp* app = GlutWindow::state.app;
    if (app != nullptr) app->keyReleased(key);
    specialReleaseArgs.key = key;
    coreEvents.keyReleased.notify(specialReleaseArgs);
}

namespace {
// A mouse position from the window system, in the picture's pixels.
PicturePoint inPicture(const GlutWindowState& s, int windowX, int windowY) {
    return windowToPicture(pictureArea(s), s.pictureWidth, s.pictureHeight, windowX, windowY);
}
}  // namespace

void dispatchMouseButton(int button, int buttonState, int windowX, int windowY) {
    GlutWindowState& s = GlutWindow::state;
    if (s.frameCount <= 0) return;
    const auto [x, y] = inPicture(s, windowX, windowY);
    if (s.app != nullptr) {
        s.app->mouseX = x;
        s.app->mouseY = y;
    }
    if (buttonState == buttonPressed) {
        if (s.app != nullptr) s.app->mousePressed(x, y, button);
        mouseButtonArgs.x = x;
        mouseButtonArgs.y = y;
        mouseButtonArgs.button = button;
        coreEvents.mousePressed.notify(mouseButtonArgs);
    } else if (buttonState == buttonReleased) {
        if (s.app != nullptr) {
            s.app->mouseReleased(x, y, button);
            s.app->mouseReleased();
        }
        mouseButtonArgs.x = x;
        mouseButtonArgs.y = y;
        mouseButtonArgs.button = button;
        coreEvents.mouseReleased.notify(mouseButtonArgs);
    }
    s.buttonInUse = button;
}

void dispatchMouseDragged(int windowX, int windowY) {
    GlutWindowState& s = GlutWindow::state;
    if (s.frameCount <= 0) return;
    const auto [x, y] = inPicture(s, windowX, windowY);
    if (s.app != nullptr) {
        s.app->mouseX = x;
        s.app->mouseY = y;
        s.app->mouseDragged(x, y, s.buttonInUse);
    }
    mouseDragArgs.x = x;
    mouseDragArgs.y = y;
    mouseDragArgs.button = s.buttonInUse;
    coreEvents.mouseDragged.notify(mouseDragArgs);
}

void dispatchMouseMoved(int windowX, int windowY) {
    GlutWindowState& s = GlutWindow::state;
    if (s.frameCount <= 0) return;
    const auto [x, y] = inPicture(s, windowX, windowY);
    if (s.app != nullptr) {
        s.app->mouseX = x;
        s.app->mouseY = y;
        s.app->mouseMoved(x, y);
    }
    mouseMoveArgs.x = x;
    mouseMoveArgs.y = y;
    coreEvents.mouseMoved.notify(mouseMoveArgs);
}

void dispatchReshape(int width, int height) {
    GlutWindowState& s = GlutWindow::state;
    s.windowWidth = width;
    s.windowHeight = height;
    if (s.app != nullptr) s.app->windowResized(width, height);
    resizeArgs.width = width;
    resizeArgs.height = height;
    coreEvents.windowResized.notify(resizeArgs);
    s.framesSinceResize = 0;
}

bool programIsEnding() { return exitSequenceStarted; }

void markProgramEnding() { exitSequenceStarted = true; }

void endProgram() { endProgram(0); }

void endProgram(int status) {
    if (exitSequenceStarted) return;
    exitSequenceStarted = true;
    std::exit(status);
}

}  // namespace camduel::framework
