#pragma once

#include "framework/Types.h"

namespace camduel::framework {

class BaseApp;
class BaseWindow;

// The runner: hands the window and the application object to the frame and
// starts the cycle. startApp takes ownership of the app; exitHandler deletes it.

void openMainWindow(BaseWindow& window, int width, int height, int mode);
void startApp(BaseApp* app);  // does not return under GLUT
BaseApp* getCurrentApp();

// Runs at process exit: closes the sound system if one was started, calls the
// app's exit hook, notifies coreEvents.exit, deletes the app.
void exitHandler();

// Free functions forwarding to the current window.
int getWindowWidth();
int getWindowHeight();
// The app's picture: the size the window was opened at, which the frame
// scales to whatever size the window has now.
int getPictureWidth();
int getPictureHeight();
void setTargetFrameRate(int rate);
void hideMouseCursor();
void showMouseCursor();
void moveWindow(int x, int y);
void resizeWindow(int width, int height);
int getFrameCount();
float getSmoothedFrameRate();
double getLastFrameSeconds();
int getWindowPositionX();
int getWindowPositionY();
int getScreenWidth();
int getScreenHeight();
void setWindowTitle(const char* title);
int getScreenMode();
void setFullScreen(bool on);
void toggleFullScreen();
void enableScreenSetup();
void disableScreenSetup();

}  // namespace camduel::framework
