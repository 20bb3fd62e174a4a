#include "framework/Window.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "framework/BaseApp.h"
#include "framework/DrawState.h"
#include "framework/Events.h"
#include "framework/FrameLoop.h"
#include "framework/Log.h"

namespace camduel::framework {

GlutWindowState GlutWindow::state;

namespace {
constexpr unsigned int defaultDisplayMode = GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH;
// The program's name as GLUT and the window system see it; also the desktop
// entry's StartupWMClass.
constexpr const char* programName = "camduel";

void sleepFor(int millis) { std::this_thread::sleep_for(std::chrono::milliseconds(millis)); }

void onMouseButton(int button, int buttonState, int x, int y) { dispatchMouseButton(button, buttonState, x, y); }
void onMotion(int x, int y) { dispatchMouseDragged(x, y); }
void onPassiveMotion(int x, int y) { dispatchMouseMoved(x, y); }

void onIdle() {
    runIdlePass(sleepFor);
    glutPostRedisplay();
}

void onDisplay() { runDisplayPass(); }

void onKeyboard(unsigned char key, int, int) {
    if (dispatchKeyPressed(key)) endProgram();
}
void onKeyboardUp(unsigned char key, int, int) { dispatchKeyReleased(key); }
void onSpecial(int code, int, int) { dispatchSpecialPressed(code); }
void onSpecialUp(int code, int, int) { dispatchSpecialReleased(code); }
void onReshape(int width, int height) { dispatchReshape(width, height); }

// The window manager asked the window to close. freeglut calls this before it
// destroys the window, so the exit handlers still have the GL context. Its
// tear-down during exit may call it again; endProgram ignores repeats.
void onClose() { endProgram(); }

void setDisplayMode(const std::string& displayString) {
    if (!displayString.empty()) {
        glutInitDisplayString(displayString.c_str());
    } else {
        glutInitDisplayMode(defaultDisplayMode);
    }
}

// freeglut leaves WM_CLASS unset; desktops use it to tie the window to the
// program's desktop entry (its icon and name in the task bar). Set on the
// X window behind the context freeglut has just made current.
void setWindowClass() {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0) return;
    std::string name = programName;
    XClassHint hint;
    hint.res_name = name.data();
    hint.res_class = name.data();
    XSetClassHint(display, drawable, &hint);
    XFlush(display);
}

// The windowed (and initial full-screen) window of the given client size.
void openNormalWindow(int width, int height) {
    GlutWindowState& state = GlutWindow::state;
    glutInitWindowSize(width, height);
    state.glutWindowId = glutCreateWindow("");
    setWindowClass();
    resetDrawingDefaults();
    state.requestedWidth = glutGet(GLUT_WINDOW_WIDTH);
    state.requestedHeight = glutGet(GLUT_WINDOW_HEIGHT);
}
}  // namespace

GlutWindow::GlutWindow() { state = GlutWindowState(); }

void GlutWindow::openWindow(int width, int height, int mode) {
    // GLUT always sees the one argument "camduel"; the program's own command
    // line is never passed on. GLUT may keep the pointers, hence static.
    static std::string glutProgramName = programName;
    static char* glutArgv[] = {glutProgramName.data(), nullptr};
    int glutArgc = 1;
    glutInit(&glutArgc, glutArgv);

    setDisplayMode(displayString);
    state.screenMode = mode;
    state.screenModeChanged = true;

    if (mode == gameMode) {
        // Set again on purpose: entering game mode takes the display mode of
        // its own, and this keeps it the one the window would have had.
        setDisplayMode(displayString);
        char modeString[64];
        std::snprintf(modeString, sizeof modeString, "%dx%d:%d@%d", width, height, 32, 60);
        glutGameModeString(modeString);
        if (glutGameModeGet(GLUT_GAME_MODE_POSSIBLE) == 0) {
            logMessage(LOG_ERROR, "game mode error: selected format (%s) not available \n", modeString);
        } else {
            state.glutWindowId = glutEnterGameMode();
            if (state.glutWindowId > 0) setWindowClass();
        }
        // A display that cannot switch leaves no usable window (freeglut then
        // ends the program from its main loop): carry on in a normal window.
        if (glutGameModeGet(GLUT_GAME_MODE_ACTIVE) == 0 || glutGet(GLUT_WINDOW_WIDTH) <= 0) {
            if (state.glutWindowId > 0 && glutGameModeGet(GLUT_GAME_MODE_ACTIVE) != 0) glutLeaveGameMode();
            state.screenMode = windowed;
            openNormalWindow(width, height);
        }
    } else {
        openNormalWindow(width, height);
    }
    state.windowWidth = glutGet(GLUT_WINDOW_WIDTH);
    state.windowHeight = glutGet(GLUT_WINDOW_HEIGHT);
    state.pictureWidth = width;
    state.pictureHeight = height;
}

void GlutWindow::installCallbacks() {
    glutMouseFunc(onMouseButton);
    glutMotionFunc(onMotion);
    glutPassiveMotionFunc(onPassiveMotion);
    glutIdleFunc(onIdle);
    glutDisplayFunc(onDisplay);
    glutKeyboardFunc(onKeyboard);
    glutKeyboardUpFunc(onKeyboardUp);
    glutSpecialFunc(onSpecial);
    glutSpecialUpFunc(onSpecialUp);
    glutReshapeFunc(onReshape);
    // Pointer leave goes straight to the app: it has no event of its own.
    glutEntryFunc([](int entry) {
        if (entry == GLUT_LEFT && state.app != nullptr) state.app->mouseExited();
    });
    state.framesSinceResize = 0;
    glutCloseFunc(onClose);
}

void GlutWindow::runLoop(BaseApp* app) {
    beginCycle(app);
    glutMainLoop();
}

void GlutWindow::hideMouseCursor() { glutSetCursor(GLUT_CURSOR_NONE); }

void GlutWindow::showMouseCursor() { glutSetCursor(GLUT_CURSOR_LEFT_ARROW); }

void GlutWindow::moveWindow(int x, int y) { glutPositionWindow(x, y); }

void GlutWindow::resizeWindow(int width, int height) {
    glutReshapeWindow(width, height);
    state.requestedWidth = width;
    state.requestedHeight = height;
}

int GlutWindow::getFrameCount() { return state.frameCount; }

float GlutWindow::getSmoothedFrameRate() { return state.smoothedFrameRate; }

double GlutWindow::getLastFrameSeconds() { return state.lastFrameSeconds; }

Point GlutWindow::getWindowOrigin() {
    Point origin;
    origin.x = static_cast<float>(glutGet(GLUT_WINDOW_X));
    origin.y = static_cast<float>(glutGet(GLUT_WINDOW_Y));
    return origin;
}

Point GlutWindow::getWindowSize() {
    Point size;
    size.x = static_cast<float>(state.windowWidth);
    size.y = static_cast<float>(state.windowHeight);
    return size;
}

Point GlutWindow::getPictureSize() {
    if (state.pictureWidth <= 0 || state.pictureHeight <= 0) return getWindowSize();
    Point size;
    size.x = static_cast<float>(state.pictureWidth);
    size.y = static_cast<float>(state.pictureHeight);
    return size;
}

Point GlutWindow::getDesktopSize() {
    Point size;
    size.x = static_cast<float>(glutGet(GLUT_SCREEN_WIDTH));
    size.y = static_cast<float>(glutGet(GLUT_SCREEN_HEIGHT));
    return size;
}

void GlutWindow::setTargetFrameRate(float rate) {
    if (rate == 0.0f) {
        state.frameRateLimited = false;
        return;
    }
    state.frameRateLimited = true;
    state.millisPerFrame = static_cast<int>(1.0f / rate * 1000.0f);
    state.smoothedFrameRate = rate;
}

void GlutWindow::setTitle(const char* title) { glutSetWindowTitle(title); }

int GlutWindow::getScreenMode() { return state.screenMode; }

void GlutWindow::setFullScreen(bool on) {
    if (state.screenMode == gameMode) return;
    const int wanted = on ? fullScreen : windowed;
    if (state.screenMode == wanted) return;
    state.screenMode = wanted;
    state.screenModeChanged = true;
}

void GlutWindow::toggleFullScreen() {
    if (state.screenMode == gameMode) return;
    state.screenModeChanged = true;
    state.screenMode = state.screenMode == windowed ? fullScreen : windowed;
}

void GlutWindow::enableScreenSetup() { state.screenSetupEnabled = true; }

void GlutWindow::disableScreenSetup() { state.screenSetupEnabled = false; }

}  // namespace camduel::framework
