// The display pass on a real GLUT window (Mesa under Xvfb): clearing with and
// without auto-clear, the buffer drawing goes to, the pixel projection, and
// the frame counters. Skipped without a DISPLAY.

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Recorder.h"
#include "framework/DrawState.h"
#include "framework/FrameLoop.h"
#include "framework/Runner.h"
#include "framework/Window.h"

using namespace camduel::framework;

namespace {

using Rgb = std::array<int, 3>;

Rgb readPixel(GLenum buffer, int x, int yFromTop) {
    unsigned char px[4] = {0, 0, 0, 0};
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, getWindowHeight() - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

void fillPixel(int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    glColor3ub(r, g, b);
    glBegin(GL_QUADS);
    glVertex2f(x, y);
    glVertex2f(x + 1, y);
    glVertex2f(x + 1, y + 1);
    glVertex2f(x, y + 1);
    glEnd();
}

// Runs a callback inside the draw hook, where the pass has cleared and set up
// the projection but not yet presented.
class ProbeApp : public BaseApp {
public:
    void draw() override {
        if (onDraw) onDraw();
    }
    std::function<void()> onDraw;
};

class DisplayPass : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) return;
        window = new GlutWindow();
        openMainWindow(*window, 320, 240, windowed);
        window->installCallbacks();
    }

    void SetUp() override {
        if (window == nullptr) GTEST_SKIP() << "no DISPLAY";
        GlutWindow::state.app = &app;
        GlutWindow::state.frameCount = 0;
        GlutWindow::state.framesSinceResize = 0;
        setBackgroundAutoClear(true);
        app.onDraw = nullptr;
    }

    void TearDown() override {
        if (window == nullptr) return;
        setBackgroundAutoClear(true);
        GlutWindow::state.app = nullptr;
    }

    static GlutWindow* window;
    ProbeApp app;
};

GlutWindow* DisplayPass::window = nullptr;

TEST_F(DisplayPass, AutoClearClearsTheBackBufferToTheBackgroundBeforeDrawing) {
    struct Case {
        const char* name;
        std::function<void()> setColour;
        Rgb expected;
    };
    const Case cases[] = {
        {"defaults: grey 200", [] { resetDrawingDefaults(); }, {200, 200, 200}},
        {"grey 100", [] { setBackgroundColor(100, 100, 100); }, {100, 100, 100}},
        {"colour", [] { setBackgroundColor(10, 20, 250); }, {10, 20, 250}},
    };
    for (const Case& c : cases) {
        c.setColour();
        GLint drawBuffer = 0;
        Rgb seen{};
        // Leave a mark in the first pass; the second must clear it first.
        app.onDraw = [] { fillPixel(5, 5, 255, 0, 0); };
        runDisplayPass();
        app.onDraw = [&] {
            glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
            seen = readPixel(GL_BACK, 5, 5);
        };
        GlutWindow::state.frameCount = 10;
        runDisplayPass();
        EXPECT_EQ(seen, c.expected) << c.name;
        EXPECT_EQ(drawBuffer, GL_BACK) << c.name;
        EXPECT_EQ(getBackgroundColor().a, 1.0f) << c.name;
    }
}

TEST_F(DisplayPass, WithoutAutoClearTheFirstPassesAndThoseAfterAReshapeClear) {
    struct Case {
        const char* name;
        int frameCount;
        int framesSinceResize;
        bool clearedBeforeDrawing;
        bool clearedAfterDrawing;
    };
    const Case cases[] = {
        {"first pass", 0, 0, true, true},
        {"third pass", 2, 2, true, true},
        {"fourth pass", 3, 3, false, false},
        {"first pass after a later reshape", 7, 0, false, true},
        {"third pass after a reshape", 9, 2, false, true},
        {"fourth pass after a reshape", 10, 3, false, false},
        {"early pass long after a reshape", 1, 5, true, false},
    };
    setBackgroundColor(0, 0, 80);
    setBackgroundAutoClear(false);
    const Rgb background{0, 0, 80};
    const Rgb stale{0, 255, 0};
    const Rgb mark{255, 0, 0};
    for (const Case& c : cases) {
        // Something already in the front buffer before the pass.
        glDrawBuffer(GL_FRONT);
        setupPixelProjection();
        fillPixel(20, 20, 0, 255, 0);
        glFlush();
        ASSERT_EQ(readPixel(GL_FRONT, 20, 20), stale) << c.name;

        GlutWindow::state.frameCount = c.frameCount;
        GlutWindow::state.framesSinceResize = c.framesSinceResize;
        Rgb staleInDraw{};
        GLint drawBuffer = 0;
        app.onDraw = [&] {
            glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
            staleInDraw = readPixel(GL_FRONT, 20, 20);
            fillPixel(30, 30, 255, 0, 0);
        };
        runDisplayPass();
        glFinish();
        EXPECT_EQ(drawBuffer, GL_FRONT) << c.name;
        EXPECT_EQ(staleInDraw, c.clearedBeforeDrawing ? background : stale) << c.name;
        EXPECT_EQ(readPixel(GL_FRONT, 30, 30), c.clearedAfterDrawing ? background : mark) << c.name;
        EXPECT_EQ(GlutWindow::state.frameCount, c.frameCount + 1) << c.name;
        EXPECT_EQ(GlutWindow::state.framesSinceResize, c.framesSinceResize + 1) << c.name;
    }
}

TEST_F(DisplayPass, BackgroundColourWithoutAutoClearIsAppliedAtOnce) {
    setBackgroundAutoClear(false);
    glDrawBuffer(GL_FRONT);
    setBackgroundColor(60, 70, 80);
    glFinish();
    EXPECT_EQ(readPixel(GL_FRONT, 100, 100), (Rgb{60, 70, 80}));
}

// Presenting reads auto-clear as the app left it: switched off while drawing
// in one of the first passes after a reshape, the pass clears the buffer it
// drew into instead of swapping it out.
TEST_F(DisplayPass, PresentingFollowsAutoClearSwitchedOffWhileDrawing) {
    setBackgroundColor(0, 0, 80);
    const Rgb background{0, 0, 80};
    // Something else in the front buffer, which a swap would bring to the back.
    glDrawBuffer(GL_FRONT);
    setupPixelProjection();
    fillPixel(40, 40, 0, 255, 0);
    glFlush();
    GlutWindow::state.frameCount = 5;
    GlutWindow::state.framesSinceResize = 1;
    app.onDraw = [] {
        fillPixel(40, 40, 255, 0, 0);
        setBackgroundAutoClear(false);
    };
    runDisplayPass();
    glFinish();
    EXPECT_EQ(readPixel(GL_BACK, 40, 40), background);
}

TEST_F(DisplayPass, TurningAutoClearBackOnDrawsToTheBackBufferAgain) {
    // Otherwise the picture would go to the front buffer and the swap would
    // show a stale back buffer.
    setBackgroundAutoClear(false);
    GlutWindow::state.frameCount = 5;
    GlutWindow::state.framesSinceResize = 5;
    runDisplayPass();
    setBackgroundAutoClear(true);
    GLint drawBuffer = 0;
    app.onDraw = [&] { glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer); };
    runDisplayPass();
    EXPECT_EQ(drawBuffer, GL_BACK);
}

TEST_F(DisplayPass, PixelProjectionMapsDrawingUnitsToWindowPixelsFromTheTopLeft) {
    struct Case {
        const char* name;
        bool screenSetup;
    };
    const Case cases[] = {{"screen set-up on", true}, {"screen set-up off", false}};
    for (const Case& c : cases) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (c.screenSetup) {
            window->enableScreenSetup();
        } else {
            window->disableScreenSetup();
        }
        GLdouble model[16], projection[16];
        GLint viewport[4];
        app.onDraw = [&] {
            glGetDoublev(GL_MODELVIEW_MATRIX, model);
            glGetDoublev(GL_PROJECTION_MATRIX, projection);
            glGetIntegerv(GL_VIEWPORT, viewport);
        };
        runDisplayPass();
        EXPECT_EQ(viewport[2], 320) << c.name;
        EXPECT_EQ(viewport[3], 240) << c.name;
        const double points[][2] = {{0, 0}, {320, 240}, {100.5, 17.25}, {319, 0}};
        for (const auto& p : points) {
            GLdouble wx, wy, wz;
            ASSERT_TRUE(gluProject(p[0], p[1], 0.0, model, projection, viewport, &wx, &wy, &wz));
            if (c.screenSetup) {
                EXPECT_NEAR(wx, p[0], 1e-3) << c.name;
                EXPECT_NEAR(wy, 240.0 - p[1], 1e-3) << c.name << ": y runs down from the top";
            } else {
                // Identity matrices: the unit square fills the viewport.
                EXPECT_NEAR(wx, (p[0] + 1.0) * 160.0, 1e-3) << c.name;
            }
        }
    }
    window->enableScreenSetup();
}

TEST_F(DisplayPass, HeightZeroGetsAViewportOfHeightOne) {
    GlutWindow::state.windowHeight = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    app.onDraw = [&] { glGetIntegerv(GL_VIEWPORT, viewport); };
    runDisplayPass();
    GlutWindow::state.windowHeight = 240;
    // The 320x240 picture fitted into a window one pixel high: one pixel,
    // in the middle of the width.
    EXPECT_EQ(viewport[0], 159);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 1);
    EXPECT_EQ(viewport[3], 1);
}

// The window opened at 320x240 and then resized: the 320x240 picture scaled
// to fit, centred, the bars in the background colour; a wide line drawn at
// the picture's edge stays off the bar.
TEST_F(DisplayPass, ThePictureIsScaledToFitTheResizedWindowWithBackgroundBars) {
    struct Probe {
        int x, y;  // window pixel, from the top-left corner
        Rgb expected;
    };
    struct Case {
        const char* name;
        int width, height;
        std::vector<Probe> probes;
    };
    const Rgb background{0, 0, 80};
    const Rgb picture{0, 200, 0};
    const Rgb mark{255, 0, 0};
    const Case cases[] = {
        {"wider: bars left and right",
         400,
         240,
         {{39, 120, background},
          {40, 120, mark},
          {43, 120, mark},
          {45, 120, picture},
          {359, 120, picture},
          {360, 120, background},
          {399, 0, background}}},
        {"taller: bars above and below",
         320,
         300,
         {{160, 29, background},
          {160, 30, picture},
          {160, 269, picture},
          {160, 270, background},
          {0, 29, background},
          {0, 30, mark}}},
        {"twice the size: every picture pixel is 2x2",
         640,
         480,
         {{200, 100, mark},
          {201, 101, mark},
          {202, 101, picture},
          {201, 102, picture},
          {199, 100, picture},
          {639, 479, picture},
          {0, 0, mark},
          {3, 0, mark},
          {5, 0, picture}}},
        {"its own size again: pixel for pixel",
         320,
         240,
         {{100, 50, mark},
          {101, 50, picture},
          {100, 51, picture},
          {0, 0, mark},
          {3, 0, mark},
          {5, 0, picture},
          {319, 239, picture}}},
    };
    auto processEvents = [](const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            glutMainLoopEvent();
            usleep(5000);
        }
    };
    setBackgroundColor(0, 0, 80);
    for (const Case& c : cases) {
        // GLUT may run display passes while it processes the resize: nothing
        // of the previous case's may be drawn or read then.
        app.onDraw = nullptr;
        glutReshapeWindow(c.width, c.height);
        processEvents([&] { return getWindowWidth() == c.width && getWindowHeight() == c.height; });
        ASSERT_EQ(getWindowWidth(), c.width) << c.name;
        ASSERT_EQ(getWindowHeight(), c.height) << c.name;
        std::vector<Rgb> seen;
        app.onDraw = [&] {
            glColor3ub(0, 200, 0);
            glBegin(GL_QUADS);
            glVertex2f(0, 0);
            glVertex2f(320, 0);
            glVertex2f(320, 240);
            glVertex2f(0, 240);
            glEnd();
            fillPixel(100, 50, 255, 0, 0);
            // Nine window pixels wide (line widths do not scale), centred on
            // the picture's left edge: half of it would fall on a left bar.
            glLineWidth(9.0f);
            glColor3ub(255, 0, 0);
            glBegin(GL_LINES);
            glVertex2f(0, 0);
            glVertex2f(0, 240);
            glEnd();
            glLineWidth(1.0f);
            glFinish();
            for (const Probe& p : c.probes) {
                unsigned char px[4] = {0, 0, 0, 0};
                glReadBuffer(GL_BACK);
                glPixelStorei(GL_PACK_ALIGNMENT, 1);
                glReadPixels(p.x, c.height - 1 - p.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
                seen.push_back({px[0], px[1], px[2]});
            }
        };
        GlutWindow::state.frameCount = 10;
        runDisplayPass();
        ASSERT_EQ(seen.size(), c.probes.size()) << c.name;
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i], c.probes[i].expected)
                << c.name << ": window pixel (" << c.probes[i].x << ", " << c.probes[i].y << ")";
        }
    }
    app.onDraw = nullptr;
}

TEST_F(DisplayPass, NullAppStillNotifiesTheDrawEventAndCountsTheFrame) {
    Journal journal;
    listenToCoreEvents(journal);
    GlutWindow::state.app = nullptr;
    GlutWindow::state.frameCount = 4;
    runDisplayPass();
    clearCoreEvents();
    EXPECT_EQ(journal, (Journal{"event draw"}));
    EXPECT_EQ(GlutWindow::state.frameCount, 5);
}

TEST_F(DisplayPass, ScreenModeSwitchHappensInTheNextPass) {
    // GLUT applies size and position requests while it processes events, and
    // the server's answers arrive when they arrive: process events for a while
    // or until the condition holds.
    auto processEvents = [](const std::function<bool()>& done = [] { return false; }) {
        for (int i = 0; i < 100 && !done(); ++i) {
            glutMainLoopEvent();
            usleep(5000);
        }
    };
    processEvents();
    const int x = glutGet(GLUT_WINDOW_X), y = glutGet(GLUT_WINDOW_Y);
    GlutWindow::state.frameCount = 3;

    window->setFullScreen(true);
    processEvents([] { return false; });
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 320) << "nothing happens before the next pass";
    runDisplayPass();
    EXPECT_FALSE(GlutWindow::state.screenModeChanged);
    EXPECT_EQ(GlutWindow::state.savedWindowX, x);
    EXPECT_EQ(GlutWindow::state.savedWindowY, y);
    processEvents([] { return getWindowWidth() != 320; });
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_SCREEN_WIDTH));
    EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), glutGet(GLUT_SCREEN_HEIGHT));
    EXPECT_EQ(getWindowWidth(), glutGet(GLUT_SCREEN_WIDTH)) << "reshape reported";

    window->setFullScreen(false);
    runDisplayPass();
    processEvents([&] { return getWindowWidth() == 320 && glutGet(GLUT_WINDOW_X) == x; });
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 320) << "requested size restored";
    EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 240);
    EXPECT_EQ(glutGet(GLUT_WINDOW_X), x) << "saved position restored";
    EXPECT_EQ(glutGet(GLUT_WINDOW_Y), y);
    EXPECT_EQ(getWindowWidth(), 320);
    EXPECT_EQ(getWindowHeight(), 240);
}

}  // namespace
