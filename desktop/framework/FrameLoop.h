#pragma once

namespace camduel::framework {

// The per-frame cycle and input dispatch behind the GLUT callbacks. The GLUT
// callbacks are thin wrappers over these functions, which work on
// GlutWindow::state and can be driven without a GLUT main loop.

class BaseApp;

// runLoop up to (not including) the GLUT main loop: sets the window's app,
// runs setup and one update, notifies the setup and update events.
void beginCycle(BaseApp* app);

// One idle pass: frame-rate cap, update hook, update event. The cap sleeps
// through `sleepMillis` (the GLUT callback passes a real sleep).
using SleepFunction = void (*)(int millis);
void runIdlePass(SleepFunction sleepMillis);

// One display pass: screen-mode switch, viewport, clearing, projection, draw
// hook and event, presentation, frame timing. Needs the window's GL context.
// The viewport (and a scissor box while the app draws) is the area the
// picture fills in the window (fitPicture); the projection is the picture's
// own pixels, so the app draws the same coordinates at any window size.
void runDisplayPass();

// End-of-pass timing: smoothed frame rate and last frame duration from the
// elapsed milliseconds at the end of this pass. The interval is taken in
// whole milliseconds, so it stays exact however long the program has run.
void updateFrameTiming(int nowMillis);

// Input dispatch. Each calls the app's hook when an app is set and notifies
// the matching event afterwards. Mouse positions arrive in window pixels and
// reach the app and the events in the picture's pixels (windowToPicture):
// positions over the bars around a scaled picture are reported too, outside
// the picture's range. dispatchKeyPressed returns true for Escape,
// after logging the termination message; the caller then ends the program.
bool dispatchKeyPressed(int key);
void dispatchKeyReleased(int key);
void dispatchSpecialPressed(int code);
void dispatchSpecialReleased(int code);
void dispatchMouseButton(int button, int buttonState, int windowX, int windowY);
void dispatchMouseDragged(int windowX, int windowY);
void dispatchMouseMoved(int windowX, int windowY);
void dispatchReshape(int width, int height);

// Ends the program with exit status 0 through the normal at-exit path. Does
// nothing once the exit sequence has begun, so a close callback that the
// window system's tear-down fires again during exit cannot re-enter it.
void endProgram();
// The same with the given exit status, for an app that ends itself (from
// update or draw) with a result other than success.
void endProgram(int status);
// True once endProgram or the exit handler has started the exit sequence.
[[nodiscard]] bool programIsEnding();
void markProgramEnding();

}  // namespace camduel::framework
