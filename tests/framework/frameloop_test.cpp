// Frame timing, the frame-rate cap, the start of the cycle, input dispatch,
// the runner and the exit handler, driven without a GLUT main loop.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "Recorder.h"
#include "framework/ExitHooks.h"
#include "framework/FrameLoop.h"
#include "framework/Runner.h"
#include "framework/Time.h"
#include "framework/Window.h"
#include "tests/framework/FakeClock.h"

using namespace camduel::framework;

namespace {

std::vector<int> sleeps;
// Stands in for the real sleep: it logs the requested time and moves the fake clock on by the same
// amount, so code that reads the clock after sleeping sees the time as passed.
void fakeSleep(int millis) {
    sleeps.push_back(millis);
    fakeNow += static_cast<std::uint32_t>(millis);
}

// The window state, the core events, the clock and the sleep log are shared by the whole process,
// so each test has to start from known values and leave no pointers to its own objects behind.
class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<GlutWindow>();  // resets the class-wide state
        setSystemClock(fakeClock);
        // The fake clock must be installed and set before the reset, which takes the current
        // reading as origin. From here on elapsed time is fakeNow minus 1000, a sum that many
        // tests below rely on.
        fakeNow = 1000;
        resetElapsedTime();
        sleeps.clear();
        clearCoreEvents();
    }
    void TearDown() override {
        // The listeners write into this fixture's journal, which is destroyed after the test, so
        // they must go before it does.
        clearCoreEvents();
        setSystemClock(nullptr);
        // Tests point this at an app on their own stack, which no longer exists by now.
        GlutWindow::state.app = nullptr;
    }

    GlutWindowState& state() { return GlutWindow::state; }

    std::unique_ptr<GlutWindow> window;
    Journal journal;
};

TEST_F(FrameLoop, ConstructionResetsTheClassWideState) {
    // Every field away from its default first, so each check below can fail.
    BaseApp someApp;
    state().screenMode = gameMode;
    state().screenModeChanged = false;
    state().requestedWidth = 11;
    state().requestedHeight = 12;
    state().windowWidth = 13;
    state().windowHeight = 14;
    state().pictureWidth = 15;
    state().pictureHeight = 16;
    state().savedWindowX = 5;
    state().savedWindowY = 6;
    state().savedWindowWidth = 7;
    state().savedWindowHeight = 8;
    state().frameCount = 9;
    state().framesSinceResize = 4;
    state().smoothedFrameRate = 1.0f;
    state().lastFrameSeconds = 0.5;
    state().lastFrameStart = 3000;
    state().frameRateLimited = true;
    state().millisPerFrame = 16;
    state().lastIdleMillis = 77;
    state().screenSetupEnabled = false;
    state().buttonInUse = 2;
    state().app = &someApp;
    // The state is static, so building a second window resets what the fixture's window sees too.
    // The checks read it through state() rather than through fresh.
    GlutWindow fresh;
    EXPECT_EQ(state().screenMode, windowed);
    // This flag and screenSetupEnabled start as true, unlike the other flags, which is why they
    // were set to false above.
    EXPECT_TRUE(state().screenModeChanged);
    EXPECT_EQ(state().requestedWidth, 0);
    EXPECT_EQ(state().requestedHeight, 0);
    EXPECT_EQ(state().windowWidth, 0);
    EXPECT_EQ(state().windowHeight, 0);
    EXPECT_EQ(state().pictureWidth, 0);
    EXPECT_EQ(state().pictureHeight, 0);
    EXPECT_EQ(state().lastIdleMillis, 0);
    EXPECT_EQ(state().savedWindowX, -1);
    EXPECT_EQ(state().savedWindowY, -1);
    EXPECT_EQ(state().savedWindowWidth, 0);
    EXPECT_EQ(state().savedWindowHeight, 0);
    EXPECT_EQ(state().frameCount, 0);
    EXPECT_EQ(state().framesSinceResize, 0);
    EXPECT_EQ(state().smoothedFrameRate, 60.0f);
    EXPECT_EQ(state().lastFrameSeconds, 0.0);
    EXPECT_EQ(state().lastFrameStart, 0);
    EXPECT_FALSE(state().frameRateLimited);
    EXPECT_EQ(state().millisPerFrame, 0);
    EXPECT_TRUE(state().screenSetupEnabled);
    EXPECT_EQ(state().buttonInUse, 0);
    EXPECT_EQ(state().app, nullptr);
    EXPECT_TRUE(fresh.displayString.empty());
}

// Each case sets the previous frame start, runs one timing pass and compares the result with the
// same sum done here. A frame of zero or negative length must leave the smoothed rate alone, yet
// its length and start time are still stored.
TEST_F(FrameLoop, FrameTimingSmoothsInSinglePrecision) {
    struct Case {
        const char* name;
        int lastStart;  // elapsed milliseconds
        int now;
        bool rateUpdated;
    };
    const Case cases[] = {
        {"16 ms", 1000, 1016, true},
        {"1 ms", 2500, 2501, true},
        {"same millisecond", 1234, 1234, false},
        {"clock went back", 2000, 1500, false},
        {"across the 32-bit wrap", 2147483640, -2147483640, true},
        {"first pass after a long setup", 0, 3217, true},
    };
    for (const Case& c : cases) {
        state().smoothedFrameRate = 60.0f;
        state().lastFrameStart = c.lastStart;
        updateFrameTiming(c.now);

        // Subtracting as unsigned and converting back to signed gives the right length across the
        // wrap: -2147483640 is 2147483656 as unsigned, and less 2147483640 that leaves 16 ms.
        // Subtracting the signed values directly would overflow. A clock that went back from 2000
        // to 1500 gives -500.
        const int millis =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(c.now) - static_cast<std::uint32_t>(c.lastStart));
        const float d = static_cast<float>(millis) / 1000.0f;
        const float factorOld = 0.9f;
        const float factorNew = 0.1f;
        // For a 16 ms frame this is 54 plus a tenth of 62.5, so 60.25. When the length is not
        // positive the starting rate of 60 is expected unchanged, since 1 / d would be infinite or
        // negative.
        const float expectedRate = c.rateUpdated ? factorOld * 60.0f + factorNew * (1.0f / d) : 60.0f;
        // The comparison is exact, without a tolerance, so the code under test must do the same
        // float steps in the same precision.
        EXPECT_EQ(state().smoothedFrameRate, expectedRate) << c.name;
        EXPECT_EQ(state().lastFrameSeconds, static_cast<double>(d)) << c.name;
        EXPECT_EQ(state().lastFrameStart, c.now) << c.name;
    }
}

TEST_F(FrameLoop, FrameTimingDiffersFromADoublePrecisionBlend) {
    // 0.9 and 0.1 as floats are not 0.9 and 0.1: the blend must use the float
    // factors, or the smoothed rate drifts from the reference figures.
    state().smoothedFrameRate = 60.0f;
    state().lastFrameStart = 1000;
    updateFrameTiming(1012);  // a 12 ms frame
    const float d = 12.0f / 1000.0f;
    const float inDouble = static_cast<float>(0.9 * 60.0 + 0.1 * (1.0 / static_cast<double>(d)));
    const float inFloat = 0.9f * 60.0f + 0.1f * (1.0f / d);
    ASSERT_NE(inDouble, inFloat) << "the case no longer tells the two apart";
    EXPECT_EQ(state().smoothedFrameRate, inFloat);
    // The fixed figure does not depend on the formula repeated above, so a mistake made in both
    // places would still be caught. By hand: 54 plus a tenth of 83.33 is about 62.33.
    EXPECT_EQ(state().smoothedFrameRate, 62.3333359f);
}

TEST_F(FrameLoop, TwoPassesInTheSameMillisecondKeepTheRate) {
    fakeNow = 1016;
    updateFrameTiming(elapsedMillis());
    const float rateAfterFirst = state().smoothedFrameRate;
    EXPECT_NE(rateAfterFirst, 60.0f);
    // The clock has not moved since the first pass, so this frame is 0 ms long. The rate must stay
    // at the value from the 16 ms frame instead of becoming infinite, while lastFrameSeconds drops
    // to 0.
    updateFrameTiming(elapsedMillis());
    EXPECT_EQ(state().smoothedFrameRate, rateAfterFirst);
    EXPECT_EQ(state().lastFrameSeconds, 0.0);
}

TEST_F(FrameLoop, FrameTimingStaysExactAfterHoursOfRunning) {
    // Frame lengths measured 20 hours and 24 days after the origin; seconds
    // held in a float cannot tell 16 ms from 15.6 or 31.3 ms there.
    struct Case {
        const char* name;
        // The largest value, 2073600000, is still below 2147483648, so the elapsed time fits a
        // positive signed 32-bit number.
        std::uint32_t sinceOrigin;
        std::uint32_t frameMillis;
    };
    const Case cases[] = {
        {"16 ms after 20 hours", 72000000u, 16u},
        {"17 ms after 20 hours", 72000003u, 17u},
        {"33 ms after 24 days", 2073600000u, 33u},
    };
    for (const Case& c : cases) {
        state().smoothedFrameRate = 60.0f;
        fakeNow = 1000 + c.sinceOrigin;
        // This pass just sets the start of the frame to be measured. Its own length is arbitrary:
        // in the second case the clock steps back from 72000016 to 72000003.
        updateFrameTiming(elapsedMillis());
        // Read after the first pass, because that pass may already have moved the rate away from
        // 60, as the long jump in the first case does.
        const float rateBefore = state().smoothedFrameRate;
        fakeNow += c.frameMillis;
        updateFrameTiming(elapsedMillis());
        const float d = static_cast<float>(c.frameMillis) / 1000.0f;
        EXPECT_EQ(state().lastFrameSeconds, static_cast<double>(d)) << c.name;
        EXPECT_EQ(state().smoothedFrameRate, 0.9f * rateBefore + 0.1f * (1.0f / d)) << c.name;
    }
}

// The frame time is 1000 divided by the rate, cut to whole milliseconds: 60 gives 16.67 and so 16.
// A non-zero rate also restarts the smoothed rate at the target. Zero clears just the flag, so no
// division by zero takes place.
TEST_F(FrameLoop, TargetFrameRateSetsTheCap) {
    struct Case {
        const char* name;
        float rate;
        bool limited;
        int millisPerFrame;
        float smoothedRate;
    };
    // Before each case: millisPerFrame 7, smoothed rate 33.
    const Case cases[] = {
        {"0 turns the cap off and keeps the rest", 0.0f, false, 7, 33.0f},
        {"60 gives 16 ms", 60.0f, true, 16, 60.0f},
        {"30 gives 33 ms", 30.0f, true, 33, 30.0f},
        {"1000 gives 1 ms", 1000.0f, true, 1, 1000.0f},
        {"fractional 2.5 gives 400 ms", 2.5f, true, 400, 2.5f},
    };
    for (const Case& c : cases) {
        state().frameRateLimited = true;
        // Neither 7 nor 33 is a result of the non-zero cases, so a field that was left alone can
        // be told from one that was written.
        state().millisPerFrame = 7;
        state().smoothedFrameRate = 33.0f;
        window->setTargetFrameRate(c.rate);
        EXPECT_EQ(state().frameRateLimited, c.limited) << c.name;
        EXPECT_EQ(state().millisPerFrame, c.millisPerFrame) << c.name;
        EXPECT_EQ(state().smoothedFrameRate, c.smoothedRate) << c.name;
    }
}

// The sleep is the frame time less the time since the last idle pass: 16 - 5 = 11. A rest of 0
// still calls the sleep function, while a late pass, 16 - 17 = -1, does not. Without a cap, or
// while frameCount is 0, there is no sleep at all.
TEST_F(FrameLoop, IdlePassSleepsOutTheRestOfACappedFrame) {
    struct Case {
        const char* name;
        int frameCount;
        bool limited;
        int sinceLastIdle;
        std::vector<int> expectedSleeps;
    };
    const Case cases[] = {
        {"5 ms into a 16 ms frame", 3, true, 5, {11}},
        {"exactly on time sleeps 0", 3, true, 16, {0}},
        {"late, no sleep", 3, true, 17, {}},
        {"cap off", 3, false, 5, {}},
        {"before the first display pass", 0, true, 5, {}},
    };
    for (const Case& c : cases) {
        window->setTargetFrameRate(c.limited ? 60.0f : 0.0f);
        // In the case with the cap off, millisPerFrame still holds 16 from the earlier cases, so
        // this flag alone is what prevents a sleep.
        state().frameRateLimited = c.limited;
        state().frameCount = c.frameCount;
        state().lastIdleMillis = 100;
        // 1000 is the origin of elapsed time and 100 the last idle pass, so the pass below runs
        // sinceLastIdle milliseconds after it.
        fakeNow = 1000 + 100 + static_cast<std::uint32_t>(c.sinceLastIdle);
        sleeps.clear();
        runIdlePass(fakeSleep);
        EXPECT_EQ(sleeps, c.expectedSleeps) << c.name;
        // In the first case the pass begins at 105, sleeps 11 and must store 116. If it stored
        // 105, the next pass would count the sleep as time already spent and sleep too short.
        EXPECT_EQ(state().lastIdleMillis, elapsedMillis()) << c.name << ": taken after the sleep";
    }
}

// With the last pass at 600000 and the clock back at 0, the time since then is -600000, and a
// plain subtraction would ask for a sleep of 600016 ms. In the third case it would be 16 + 19 = 35
// ms. Both must be held to one frame of 16 ms.
TEST_F(FrameLoop, IdlePassNeverSleepsLongerThanOneFrame) {
    // A ten-minute run, then the elapsed-time origin is reset: the last idle
    // pass lies "in the future" of the new origin.
    struct Case {
        const char* name;
        std::uint32_t lastIdle;  // elapsed milliseconds at the last idle pass
        std::uint32_t advance;   // clock steps after the reset
    };
    const Case cases[] = {
        {"right after a reset", 600000u, 0u},
        {"a little after a reset", 600000u, 3u},
        {"clock origin just behind the last pass", 20u, 1u},
    };
    for (const Case& c : cases) {
        window->setTargetFrameRate(60.0f);
        // Any value but 0 will do. At 0 the pass would skip the sleep and there would be nothing
        // to check.
        state().frameCount = 3;
        fakeNow = 1000;
        resetElapsedTime();
        state().lastIdleMillis = static_cast<int>(c.lastIdle);
        fakeNow += c.advance;
        sleeps.clear();
        runIdlePass(fakeSleep);
        // Asserted rather than expected, because the lines below read sleeps[0], which would be
        // out of bounds if no sleep had been requested.
        ASSERT_EQ(sleeps.size(), 1u) << c.name;
        EXPECT_GE(sleeps[0], 0) << c.name;
        EXPECT_LE(sleeps[0], state().millisPerFrame) << c.name;
    }
}

// Hooks and listeners write into one journal, so a single comparison proves the order between them
// as well as the calls themselves. frameCount is 0 here, so no sleep gets in the way.
TEST_F(FrameLoop, IdlePassRunsUpdateThenTheUpdateEvent) {
    RecordingApp app(journal);
    listenToCoreEvents(journal);
    state().app = &app;
    runIdlePass(fakeSleep);
    EXPECT_EQ(journal, (Journal{"update", "event update"}));
}

TEST_F(FrameLoop, BeginCycleRunsSetupAndOneUpdateBeforeTheirEvents) {
    RecordingApp app(journal);
    listenToCoreEvents(journal);
    beginCycle(&app);
    EXPECT_EQ(state().app, &app);
    // Both hooks run before either event goes out. A listener for the setup event therefore finds
    // an app that has already had its first update.
    EXPECT_EQ(journal, (Journal{"setup", "update", "event setup", "event update"}));
}

// Special keys share one number range with characters by adding 256: F1 is 1 and arrives as 257,
// the left arrow is 100 and arrives as 356. That keeps special key 27, as 283, apart from Escape,
// which is 27.
TEST_F(FrameLoop, KeysReachTheHookThenTheEvent) {
    struct Case {
        const char* name;
        void (*press)(int);
        int code;
        Journal expected;
    };
    // dispatchKeyPressed returns a bool, so it does not fit the table's pointer type directly. The
    // wrapper also checks that an ordinary key does not ask to end the program.
    auto keyboard = [](int key) { EXPECT_FALSE(dispatchKeyPressed(key)); };
    const Case cases[] = {
        {"character press", +keyboard, 'a', {"keyPressed(97)", "event keyPressed(97)"}},
        {"character release", dispatchKeyReleased, 'a', {"keyReleased(97)", "event keyReleased(97)"}},
        {"F1 press", dispatchSpecialPressed, 1, {"keyPressed(257)", "event keyPressed(257)"}},
        {"F1 release", dispatchSpecialReleased, 1, {"keyReleased(257)", "event keyReleased(257)"}},
        {"left arrow press", dispatchSpecialPressed, 100, {"keyPressed(356)", "event keyPressed(356)"}},
        {"special 27 is not Escape", dispatchSpecialPressed, 27, {"keyPressed(283)", "event keyPressed(283)"}},
    };
    RecordingApp app(journal);
    listenToCoreEvents(journal);
    state().app = &app;
    for (const Case& c : cases) {
        journal.clear();
        c.press(c.code);
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

TEST_F(FrameLoop, EscapeAsksToEndAfterHookAndEvent) {
    RecordingApp app(journal);
    listenToCoreEvents(journal);
    state().app = &app;
    // The return value is just a request to the caller: hook and event have already seen the key,
    // and the dispatch itself does not end the process.
    EXPECT_TRUE(dispatchKeyPressed(27));
    EXPECT_EQ(journal, (Journal{"keyPressed(27)", "event keyPressed(27)"}));
}

// While frameCount is 0 the mouse handlers must return before touching anything, so the app's
// fields and buttonInUse are checked as well as the journal.
TEST_F(FrameLoop, MouseInputIsDroppedBeforeTheFirstDisplayPass) {
    struct Case {
        const char* name;
        void (*send)();
    };
    const Case cases[] = {
        {"press", [] { dispatchMouseButton(0, 0, 10, 20); }},
        {"release", [] { dispatchMouseButton(2, 1, 10, 20); }},
        {"drag", [] { dispatchMouseDragged(10, 20); }},
        {"move", [] { dispatchMouseMoved(10, 20); }},
    };
    RecordingApp app(journal);
    listenToCoreEvents(journal);
    state().app = &app;
    state().frameCount = 0;
    // The starting values differ from the position 10, 20 and, for buttonInUse below, from the
    // buttons 0 and 2 sent by the cases, so any write would show.
    app.mouseX = 3;
    app.mouseY = 4;
    state().buttonInUse = 1;
    for (const Case& c : cases) {
        journal.clear();
        c.send();
        EXPECT_TRUE(journal.empty()) << c.name;
        EXPECT_EQ(app.mouseX, 3) << c.name;
        EXPECT_EQ(app.mouseY, 4) << c.name;
        EXPECT_EQ(state().buttonInUse, 1) << c.name;
    }
}

// The second argument of dispatchMouseButton selects press for 0 and release for 1. Any other
// value still updates buttonInUse and the position but calls no hook and sends no event. A passive
// move reports button 0 in its event even while buttonInUse is 1.
TEST_F(FrameLoop, MouseInputAfterTheFirstDisplayPass) {
    struct Case {
        const char* name;
        void (*send)();
        Journal expected;
        int buttonInUse;
        int mouseX, mouseY;  // what the app's fields hold afterwards
    };
    // Before each case buttonInUse is 1 and the app's mouse fields are -1.
    const Case cases[] = {
        {"press",
         [] { dispatchMouseButton(2, 0, 10, 20); },
         {"mousePressed(10,20,2)", "event mousePressed(10,20,2)"},
         2,
         10,
         20},
        {"release: three-argument hook first",
         [] { dispatchMouseButton(0, 1, 11, 21); },
         {"mouseReleased(11,21,0)", "mouseReleased()", "event mouseReleased(11,21,0)"},
         0,
         11,
         21},
        {"unknown state calls nothing", [] { dispatchMouseButton(2, 5, 12, 22); }, {}, 2, 12, 22},
        {"drag reports buttonInUse",
         [] { dispatchMouseDragged(13, 23); },
         {"mouseDragged(13,23,1)", "event mouseDragged(13,23,1)"},
         1,
         13,
         23},
        {"passive move",
         [] { dispatchMouseMoved(14, 24); },
         {"mouseMoved(14,24)", "event mouseMoved(14,24,0)"},
         1,
         14,
         24},
    };
    RecordingApp app(journal);
    listenToCoreEvents(journal);
    state().app = &app;
    // One display pass is enough to let mouse input through. Window and picture sizes are still 0
    // from the reset, and positions must then pass through unscaled.
    state().frameCount = 1;
    for (const Case& c : cases) {
        journal.clear();
        state().buttonInUse = 1;
        app.mouseX = app.mouseY = -1;
        c.send();
        EXPECT_EQ(journal, c.expected) << c.name;
        EXPECT_EQ(state().buttonInUse, c.buttonInUse) << c.name;
        EXPECT_EQ(app.mouseX, c.mouseX) << c.name;
        EXPECT_EQ(app.mouseY, c.mouseY) << c.name;
    }
}

// In a window of another size than the picture, the app and the events get
// the picture pixel under the pointer; over the bars, positions outside the
// picture.
TEST_F(FrameLoop, MousePositionsReachTheAppInPicturePixels) {
    // The scale is the smaller of the width and height ratios, and the picture is centred. At
    // 1600x1200 it is 1.5625, so 808, 468 becomes 517.12, 299.52 and is reported as 517, 299. At
    // 1280x1024 it is 1.25, the picture is 960 high with bars of 32, and y 10 becomes -22 / 1.25 =
    // -17.6. That is rounded down to -18, not towards zero.
    struct Case {
        const char* name;
        int windowWidth, windowHeight;
        void (*send)();
        Journal expected;
    };
    const Case cases[] = {
        {"own size: unchanged",
         1024,
         768,
         [] { dispatchMouseMoved(517, 300); },
         {"mouseMoved(517,300)", "event mouseMoved(517,300,0)"}},
        {"twice the size: halved",
         2048,
         1536,
         [] { dispatchMouseMoved(2047, 1535); },
         {"mouseMoved(1023,767)", "event mouseMoved(1023,767,0)"}},
        {"press at 1600x1200",
         1600,
         1200,
         [] { dispatchMouseButton(0, 0, 808, 468); },
         {"mousePressed(517,299,0)", "event mousePressed(517,299,0)"}},
        {"release in the left bar of 1280x800",
         1280,
         800,
         [] { dispatchMouseButton(2, 1, 0, 400); },
         {"mouseReleased(-102,384,2)", "mouseReleased()", "event mouseReleased(-102,384,2)"}},
        {"drag into the top bar of 1280x1024",
         1280,
         1024,
         [] { dispatchMouseDragged(640, 10); },
         {"mouseDragged(512,-18,1)", "event mouseDragged(512,-18,1)"}},
    };
    RecordingApp app(journal);
    listenToCoreEvents(journal);
    state().app = &app;
    state().frameCount = 1;
    // With the picture size set, positions are converted from the window sizes given by each case.
    state().pictureWidth = 1024;
    state().pictureHeight = 768;
    for (const Case& c : cases) {
        journal.clear();
        state().buttonInUse = 1;
        state().windowWidth = c.windowWidth;
        state().windowHeight = c.windowHeight;
        c.send();
        EXPECT_EQ(journal, c.expected) << c.name;
    }
    // These are the values of the last case, the drag into the top bar, so positions outside the
    // picture are stored in the app as they are and not clamped to its edge.
    EXPECT_EQ(app.mouseX, 512) << "the app's fields follow too";
    EXPECT_EQ(app.mouseY, -18);
}

// buttonInUse holds the button of the latest press or release, not the set of buttons held down.
// After the left release it stays 0, although the right button, 2, has not been released, and the
// drag reports 0.
TEST_F(FrameLoop, DragAfterRightPressLeftPressLeftReleaseReportsTheLeftButton) {
    RecordingApp app(journal);
    listenToCoreEvents(journal);
    state().app = &app;
    state().frameCount = 1;
    dispatchMouseButton(2, 0, 5, 5);
    dispatchMouseButton(0, 0, 6, 6);
    dispatchMouseButton(0, 1, 7, 7);
    EXPECT_EQ(state().buttonInUse, 0);
    journal.clear();
    dispatchMouseDragged(8, 8);
    EXPECT_EQ(journal, (Journal{"mouseDragged(8,8,0)", "event mouseDragged(8,8,0)"}));
}

TEST_F(FrameLoop, ReshapeIsNeverDroppedAndRestartsTheResizeCount) {
    RecordingApp app(journal);
    listenToCoreEvents(journal);
    state().app = &app;
    // The same count that makes mouse input disappear must not stop a reshape: the app would
    // otherwise miss its first window size.
    state().frameCount = 0;
    state().framesSinceResize = 9;
    dispatchReshape(800, 600);
    EXPECT_EQ(journal, (Journal{"windowResized(800,600)", "event windowResized(800,600)"}));
    EXPECT_EQ(state().framesSinceResize, 0);
    // The size has to come from the reshape just dispatched, since no real window was opened. It
    // is returned as a Point, hence the float comparisons and the unused z of 0.
    const Point size = window->getWindowSize();
    EXPECT_EQ(size.x, 800.0f);
    EXPECT_EQ(size.y, 600.0f);
    EXPECT_EQ(size.z, 0.0f);
}

// Each hook call depends on there being an app, but the matching event does not. The table covers
// every dispatch function along with the cycle start and the idle pass.
TEST_F(FrameLoop, NullAppStillNotifiesEveryEvent) {
    struct Case {
        const char* name;
        void (*send)();
        Journal expected;
    };
    // The cases share state and depend on their order: the drag expects button 1 because the mouse
    // press and release before it left buttonInUse at 1.
    const Case cases[] = {
        {"cycle start", [] { beginCycle(nullptr); }, {"event setup", "event update"}},
        {"idle pass", [] { runIdlePass(fakeSleep); }, {"event update"}},
        {"key press", [] { dispatchKeyPressed('x'); }, {"event keyPressed(120)"}},
        {"key release", [] { dispatchKeyReleased('x'); }, {"event keyReleased(120)"}},
        {"special press", [] { dispatchSpecialPressed(2); }, {"event keyPressed(258)"}},
        {"special release", [] { dispatchSpecialReleased(2); }, {"event keyReleased(258)"}},
        {"mouse press", [] { dispatchMouseButton(1, 0, 3, 4); }, {"event mousePressed(3,4,1)"}},
        {"mouse release", [] { dispatchMouseButton(1, 1, 3, 4); }, {"event mouseReleased(3,4,1)"}},
        {"drag", [] { dispatchMouseDragged(5, 6); }, {"event mouseDragged(5,6,1)"}},
        {"move", [] { dispatchMouseMoved(7, 8); }, {"event mouseMoved(7,8,0)"}},
        {"reshape", [] { dispatchReshape(640, 480); }, {"event windowResized(640,480)"}},
    };
    listenToCoreEvents(journal);
    // Without this the four mouse cases would be dropped and their events would not appear.
    state().frameCount = 1;
    for (const Case& c : cases) {
        journal.clear();
        c.send();
        EXPECT_EQ(journal, c.expected) << c.name;
        EXPECT_EQ(state().app, nullptr) << c.name;
    }
}

// The changed flag may rise only when the mode really switches, so asking for the current mode
// again leaves it false. Game mode ignores both kinds of request and keeps its mode and its flag.
TEST_F(FrameLoop, ScreenModeRequests) {
    struct Case {
        const char* name;
        int modeBefore;
        void (*request)(GlutWindow&);
        int modeAfter;
        bool changed;
    };
    const Case cases[] = {
        {"full screen from windowed", windowed, [](GlutWindow& w) { w.setFullScreen(true); }, fullScreen, true},
        {"full screen again", fullScreen, [](GlutWindow& w) { w.setFullScreen(true); }, fullScreen, false},
        {"windowed from full screen", fullScreen, [](GlutWindow& w) { w.setFullScreen(false); }, windowed, true},
        {"windowed again", windowed, [](GlutWindow& w) { w.setFullScreen(false); }, windowed, false},
        {"game mode ignores set", gameMode, [](GlutWindow& w) { w.setFullScreen(false); }, gameMode, false},
        {"toggle from windowed", windowed, [](GlutWindow& w) { w.toggleFullScreen(); }, fullScreen, true},
        {"toggle from full screen", fullScreen, [](GlutWindow& w) { w.toggleFullScreen(); }, windowed, true},
        {"game mode ignores toggle", gameMode, [](GlutWindow& w) { w.toggleFullScreen(); }, gameMode, false},
    };
    for (const Case& c : cases) {
        state().screenMode = c.modeBefore;
        // The flag is true after a reset, so it has to be cleared before each request for the
        // check to mean anything.
        state().screenModeChanged = false;
        c.request(*window);
        EXPECT_EQ(window->getScreenMode(), c.modeAfter) << c.name;
        EXPECT_EQ(state().screenModeChanged, c.changed) << c.name;
    }
}

// A window that records what the runner asks of it, without GLUT.
class RecordingWindow : public BaseWindow {
public:
    explicit RecordingWindow(Journal& journal) : journal(journal) {}
    void openWindow(int w, int h, int mode) override {
        journal.push_back("open " + std::to_string(w) + "x" + std::to_string(h) + " mode " + std::to_string(mode));
    }
    void installCallbacks() override { journal.push_back("installCallbacks"); }
    void runLoop(BaseApp* app) override {
        // The elapsed time is logged at the moment the loop starts, which shows whether the runner
        // restarted the time before handing over control.
        journal.push_back("runLoop elapsed " + std::to_string(elapsedMillis()));
        loopApp = app;
    }
    Point getWindowSize() override {
        Point p;
        // The fraction of .9 tells truncation from rounding: 640.9 must be reported as 640, not
        // 641.
        p.x = 640.9f;
        p.y = 480.9f;
        return p;
    }

    BaseApp* loopApp = nullptr;
    // The window does not own the journal, which must outlive it.
    Journal& journal;
};

// recordSoundClosed takes no arguments, so it finds the journal through this pointer. The pointer
// must be set before the closer can run.
Journal* closerJournal = nullptr;
void recordSoundClosed() { closerJournal->push_back("sound closed"); }

TEST_F(FrameLoop, RunnerHandsTheAppToTheWindow) {
    // The runner keeps the window, and with it the journal, for the rest of
    // the process.
    static Journal& runJournal = *new Journal;
    // Created with new and not deleted, so no destructor runs at exit while the runner still holds
    // the window.
    static RecordingWindow& fakeWindow = *new RecordingWindow(runJournal);
    openMainWindow(fakeWindow, 1024, 768, windowed);
    EXPECT_EQ(getWindowWidth(), 640) << "truncated";
    EXPECT_EQ(getWindowHeight(), 480) << "truncated";

    // Allocated with new because the exit handler deletes the app. An app on the stack would be
    // destroyed twice.
    auto* app = new RecordingApp(runJournal);
    // Non-zero, so that the zeros checked after startApp prove that it resets the position.
    app->mouseX = 9;
    app->mouseY = 9;
    fakeNow = 5000;
    std::srand(5000);
    // Works out the first number that seed 5000 yields. The generator is then seeded with 1, so
    // the later check can match only if startApp seeds it again. The seed is the raw clock reading
    // of 5000, not the elapsed time, which is counted from 1000.
    const int expectedFirstRand = std::rand();
    std::srand(1);
    startApp(app);
    EXPECT_EQ(getCurrentApp(), app);
    EXPECT_EQ(fakeWindow.loopApp, app);
    EXPECT_EQ(app->mouseX, 0);
    EXPECT_EQ(app->mouseY, 0);
    EXPECT_EQ(std::rand(), expectedFirstRand) << "seeded from the millisecond clock";
    // The loop starts at elapsed 0 although the clock reads 5000, so startApp resets the origin
    // before it calls runLoop. Callbacks are installed after the window is opened.
    EXPECT_EQ(runJournal, (Journal{"open 1024x768 mode 0", "installCallbacks", "runLoop elapsed 0"}));

    // The exit sequence, run by hand here (the process tests run it at exit).
    closerJournal = &runJournal;
    setSoundSystemCloser(recordSoundClosed);
    listenToCoreEvents(runJournal);
    runJournal.clear();
    exitHandler();
    // The app is deleted last, so it still exists while the exit hook and the listeners of the
    // exit event run.
    EXPECT_EQ(runJournal, (Journal{"sound closed", "exit", "event exit", "app destroyed"}));
    EXPECT_EQ(getCurrentApp(), nullptr);

    // Nothing is left to close or delete a second time.
    runJournal.clear();
    // The first run must have forgotten both the closer and the app. Running the closer or the
    // deletion again would add entries here, or delete the app twice.
    exitHandler();
    EXPECT_EQ(runJournal, (Journal{"event exit"}));

    // A null app: no hook, no deletion, the event still goes out.
    startApp(nullptr);
    // Set again because the first exit handler run used up the closer registered earlier.
    setSoundSystemCloser(recordSoundClosed);
    runJournal.clear();
    exitHandler();
    EXPECT_EQ(runJournal, (Journal{"sound closed", "event exit"}));
    clearCoreEvents();
}

// Each case ends with exit code 3 unless endProgram exits first, so 3 means that the call
// returned. The other codes, 0 and 4, can come only from endProgram itself: 0 is its status when
// none is given.
TEST(EndProgram, ExitsWithItsStatusOnlyWhileNoExitIsUnderWay) {
    // freeglut's own tear-down at exit calls the window's close callback
    // again; that second request must not start another exit.
    // Each case runs in a freshly started copy of this program: earlier tests
    // in the same process may already have run the exit handler, which marks
    // the program as ending for good.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        void (*run)();
        int exitCode;
    };
    const Case cases[] = {
        {"first request exits with 0",
         [] {
             endProgram();
             std::exit(3);
         },
         0},
        {"repeat after a request returns",
         [] {
             // Puts the program into the state that an earlier request leaves behind, without
             // exiting, so the endProgram call below counts as the repeat.
             markProgramEnding();
             endProgram();
             std::exit(3);
         },
         3},
        {"request during the exit handler returns",
         [] {
             // The exit handler marks the program as ending by itself, so no earlier endProgram
             // call is needed for the next one to return.
             exitHandler();
             endProgram();
             std::exit(3);
         },
         3},
        {"first request with a status exits with it",
         [] {
             endProgram(4);
             std::exit(3);
         },
         4},
        {"repeat with a status after a request returns",
         [] {
             markProgramEnding();
             endProgram(4);
             std::exit(3);
         },
         3},
    };
    for (const Case& c : cases) {
        // The case runs in a child process and its exit code is compared here, so the exit does
        // not end the test program.
        EXPECT_EXIT(c.run(), ::testing::ExitedWithCode(c.exitCode), "") << c.name;
    }
}

}  // namespace
