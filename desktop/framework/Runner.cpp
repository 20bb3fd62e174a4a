/*
 * Holds pointers to the current window and app, and gives the rest of the program free functions
 * to reach them. openMainWindow comes before startApp, which without a window installs no
 * callbacks and enters no loop. The app passed to startApp stays reachable through getCurrentApp
 * until exitHandler has run its exit hook and the exit listeners, then deletes it. The forwarding
 * functions do nothing, or return 0, while no window is set.
 */
#include "framework/Runner.h"

#include <cstdlib>

#include "framework/BaseApp.h"
#include "framework/Events.h"
#include "framework/ExitHooks.h"
#include "framework/FrameLoop.h"
#include "framework/Time.h"
#include "framework/Window.h"

namespace camduel::framework {

namespace {
BaseWindow* currentWindow = nullptr;  // lives in main for the whole run
BaseApp* currentApp = nullptr;        // owned from startApp until exitHandler
bool exitHandlerRegistered = false;
}  // namespace

// Keeps only the address, so the window must outlive every later call here. It is stored before
// opening, so the getters already reach this window while openWindow runs.
void openMainWindow(BaseWindow& window, int width, int height, int mode) {
    currentWindow = &window;
    window.openWindow(width, height, mode);
}

void startApp(BaseApp* app) {
    currentApp = app;
    if (app != nullptr) {
        app->mouseX = 0;
        app->mouseY = 0;
    }
    // std::atexit runs a function once per registration, so a second startApp must not register it
    // again.
    if (!exitHandlerRegistered) {
        exitHandlerRegistered = true;
        std::atexit(exitHandler);
    }
    if (currentWindow != nullptr) currentWindow->installCallbacks();
    std::srand(systemMillis());
    // Restarted as late as possible, because runLoop may not return: elapsed time then leaves out
    // the time spent opening the window.
    resetElapsedTime();
    if (currentWindow != nullptr) currentWindow->runLoop(app);
}

BaseApp* getCurrentApp() { return currentApp; }

// The exit hook and the listeners run before the delete, so both can still use the app; the
// listeners are notified even when there is none.
void exitHandler() {
    // From here on a late close request from the window system must not start
    // a second exit.
    markProgramEnding();
    closeSoundSystemIfStarted();
    BaseApp* app = currentApp;
    if (app != nullptr) app->exit();
    EventArgs args;
    coreEvents.exit.notify(args);
    if (app != nullptr) {
        // Cleared before the delete, so code reached from the destructor gets null from
        // getCurrentApp, not a half-destroyed app.
        currentApp = nullptr;
        delete app;
    }
}

int getWindowWidth() { return currentWindow ? static_cast<int>(currentWindow->getWindowSize().x) : 0; }
int getWindowHeight() { return currentWindow ? static_cast<int>(currentWindow->getWindowSize().y) : 0; }
int getPictureWidth() { return currentWindow ? static_cast<int>(currentWindow->getPictureSize().x) : 0; }
int getPictureHeight() { return currentWindow ? static_cast<int>(currentWindow->getPictureSize().y) : 0; }

void setTargetFrameRate(int rate) {
    if (currentWindow) currentWindow->setTargetFrameRate(static_cast<float>(rate));
}
void hideMouseCursor() {
    if (currentWindow) currentWindow->hideMouseCursor();
}
void showMouseCursor() {
    if (currentWindow) currentWindow->showMouseCursor();
}
void moveWindow(int x, int y) {
    if (currentWindow) currentWindow->moveWindow(x, y);
}
void resizeWindow(int width, int height) {
    if (currentWindow) currentWindow->resizeWindow(width, height);
}
int getFrameCount() { return currentWindow ? currentWindow->getFrameCount() : 0; }
float getSmoothedFrameRate() { return currentWindow ? currentWindow->getSmoothedFrameRate() : 0.0f; }
double getLastFrameSeconds() { return currentWindow ? currentWindow->getLastFrameSeconds() : 0.0; }
int getWindowPositionX() { return currentWindow ? static_cast<int>(currentWindow->getWindowOrigin().x) : 0; }
int getWindowPositionY() { return currentWindow ? static_cast<int>(currentWindow->getWindowOrigin().y) : 0; }
int getScreenWidth() { return currentWindow ? static_cast<int>(currentWindow->getDesktopSize().x) : 0; }
int getScreenHeight() { return currentWindow ? static_cast<int>(currentWindow->getDesktopSize().y) : 0; }
void setWindowTitle(const char* title) {
    if (currentWindow) currentWindow->setTitle(title);
}
// Without a window the 0 returned equals windowed.
int getScreenMode() { return currentWindow ? currentWindow->getScreenMode() : 0; }
void setFullScreen(bool on) {
    if (currentWindow) currentWindow->setFullScreen(on);
}
void toggleFullScreen() {
    if (currentWindow) currentWindow->toggleFullScreen();
}
void enableScreenSetup() {
    if (currentWindow) currentWindow->enableScreenSetup();
}
void disableScreenSetup() {
    if (currentWindow) currentWindow->disableScreenSetup();
}

}  // namespace camduel::framework
