#pragma once

// The program's one window.
//
// Provides: a GLUT window (freeglut) with a double-buffered RGBA context with
// alpha and depth, the GLUT callbacks that drive the application object, and
// the class-wide state those plain-function callbacks share. The window's
// WM_CLASS is "camduel" (name and class), so desktops match it to the
// program's desktop entry. The size the window is opened at is the size of
// the app's picture for good: a window resized later, or full screen, shows
// the picture scaled to fit (see PictureFit.h).
// Relies on: freeglut and an X display (Xlib for the class hint). The window
// manager's close request (WM_DELETE_WINDOW) reaches the program through
// freeglut's close callback.
// Limits on Linux: closing the window ends the program with std::exit(0) from
// that callback, while the GL context still exists. freeglut maps the window
// before the class hint can be set; window managers follow the property's
// change.

#include <string>

#include "framework/Types.h"

namespace camduel::framework {

class BaseApp;

enum ScreenMode { windowed = 0, fullScreen = 1, gameMode = 2 };

class BaseWindow {
public:
    virtual ~BaseWindow() = default;

    virtual void openWindow(int width, int height, int mode) {
        (void)width;
        (void)height;
        (void)mode;
    }
    virtual void installCallbacks() {}
    virtual void runLoop(BaseApp* app) { (void)app; }
    virtual void hideMouseCursor() {}
    virtual void showMouseCursor() {}
    virtual void moveWindow(int x, int y) {
        (void)x;
        (void)y;
    }
    virtual void resizeWindow(int width, int height) {
        (void)width;
        (void)height;
    }
    virtual int getFrameCount() { return 0; }
    virtual float getSmoothedFrameRate() { return 0.0f; }
    virtual double getLastFrameSeconds() { return 0.0; }
    virtual Point getWindowOrigin() { return Point(); }
    virtual Point getWindowSize() { return Point(); }
    // The size of the picture the app draws, in its own pixels.
    virtual Point getPictureSize() { return getWindowSize(); }
    virtual Point getDesktopSize() { return Point(); }
    virtual void setTargetFrameRate(float rate) { (void)rate; }
    virtual void setTitle(const char* title) { (void)title; }
    virtual int getScreenMode() { return 0; }
    virtual void setFullScreen(bool on) { (void)on; }
    virtual void toggleFullScreen() {}
    virtual void enableScreenSetup() {}
    virtual void disableScreenSetup() {}
};

// Everything the frame keeps about the window, shared by the GLUT callbacks.
struct GlutWindowState {
    int screenMode = windowed;
    bool screenModeChanged = true;
    int requestedWidth = 0;
    int requestedHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    // The app's picture: the size the window was opened at; 0 until then.
    int pictureWidth = 0;
    int pictureHeight = 0;
    int savedWindowX = -1;
    int savedWindowY = -1;
    // The windowed size to return to from full screen; 0: the requested size.
    int savedWindowWidth = 0;
    int savedWindowHeight = 0;
    int frameCount = 0;
    int framesSinceResize = 0;
    float smoothedFrameRate = 60.0f;
    double lastFrameSeconds = 0.0;
    int lastFrameStart = 0;  // elapsed milliseconds at the end of the previous display pass
    bool frameRateLimited = false;
    int millisPerFrame = 0;
    int lastIdleMillis = 0;
    bool screenSetupEnabled = true;
    int buttonInUse = 0;
    BaseApp* app = nullptr;  // not owned
    int glutWindowId = 0;    // 0 until the window exists
};

class GlutWindow : public BaseWindow {
public:
    // Resets the class-wide state to its defaults.
    GlutWindow();

    void openWindow(int width, int height, int mode) override;
    void installCallbacks() override;
    void runLoop(BaseApp* app) override;
    void hideMouseCursor() override;
    void showMouseCursor() override;
    void moveWindow(int x, int y) override;
    void resizeWindow(int width, int height) override;
    int getFrameCount() override;
    float getSmoothedFrameRate() override;
    double getLastFrameSeconds() override;
    Point getWindowOrigin() override;
    Point getWindowSize() override;
    Point getPictureSize() override;
    Point getDesktopSize() override;
    void setTargetFrameRate(float rate) override;
    void setTitle(const char* title) override;
    int getScreenMode() override;
    void setFullScreen(bool on) override;
    void toggleFullScreen() override;
    void enableScreenSetup() override;
    void disableScreenSetup() override;

    // A GLUT display-mode string used instead of the default mode; set it
    // before the window is opened.
    void setDisplayString(const std::string& text) { displayString = text; }

    std::string displayString;

    static GlutWindowState state;
};

}  // namespace camduel::framework
