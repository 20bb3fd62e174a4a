// The calibration view in a real GLUT window: DuelApp fed camera pictures
// through its grabber (a queued frame source stands in for the device), drawn
// with the view off and on, with the mouse read-out and the eyedropper.

#include <GL/freeglut.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "GlTestWindow.h"
#include "framework/Window.h"
#include "tests/lib/EyedropperClicks.h"
#include "tests/lib/GameTestAccess.h"

namespace {

using camduel::core::CalibrationView;
using camduel::core::GameTestAccess;
using camduel::core::PanelText;
using camduel::framework::GlutWindow;
using drawtest::rgbFromHex;
using drawtest::Snapshot;
using drawtest::toString;
using Colour = drawtest::Rgb;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kClearGrey = 100;

const Colour kBackdrop{90, 140, 90};  // the camera picture's background
const Colour kOrange = rgbFromHex(CalibrationView::redOnlyColor);
const Colour kDarkBlue = rgbFromHex(CalibrationView::blueOnlyColor);
const Colour kBoth = rgbFromHex(CalibrationView::bothColor);
const Colour kKept = rgbFromHex(CalibrationView::keptOutlineColor);
const Colour kDropped = rgbFromHex(CalibrationView::droppedOutlineColor);
const Colour kPanel = rgbFromHex(CalibrationView::panelColor);
const Colour kText = rgbFromHex(CalibrationView::textColor);
const Colour kAimGreen = rgbFromHex(0x00FF00);

// A red box big enough to aim with, a small red square the aim step drops,
// a blue box and a patch neither rule passes yet; with the offsets of
// bothOffsets() a small box in (72, 50, 57) passes both rules.
constexpr Rgb kBothColour{72, 50, 57};
constexpr Rgb kPatch{60, 110, 12};
Picture fixturePicture() {
    Picture p;
    p.fill({kBackdrop.r, kBackdrop.g, kBackdrop.b});
    p.box(30, 50, 90, 60, kRed);
    p.box(150, 30, 20, 20, kRed);
    p.box(200, 100, 80, 70, kBlue);
    p.box(150, 170, 30, 20, kBothColour);
    p.box(200, 20, 20, 20, kPatch);
    return p;
}

constexpr auto win = camduel::fixtures::windowPixelAt;

// The panel is as wide as the window: its rows for each place.
int panelTop(CalibrationView::PanelPlace place) {
    return place == CalibrationView::PanelPlace::top ? 0 : kHeight - CalibrationView::panelHeight;
}

// The game tests' queued game, drawn as the frame's display pass would.
struct Game : QueuedGame {
    void render() {
        drawtest::beginPass(kClearGrey);
        app->draw();
    }
};

class CalibrationWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        ASSERT_TRUE(drawtest::openTestWindow(kWidth, kHeight, whyNot)) << whyNot;
    }
};

bool samePicture(const Snapshot& a, const Snapshot& b, std::string& firstDifference) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                firstDifference = "(" + std::to_string(x) + "," + std::to_string(y) + "): " + toString(a.at(x, y)) +
                                  " vs " + toString(b.at(x, y));
                return false;
            }
        }
    }
    return true;
}

TEST_F(CalibrationWindow, ViewOffIsTheGamePictureAndTabTwiceRestoresIt) {
    // One game never sees the view; the other has it on for two frames, with
    // the mouse moving over it, and then off again.
    Game plain, toggled;
    plain.deliver(fixturePicture());
    plain.deliver(fixturePicture());
    plain.render();
    const Snapshot game;

    testing::internal::CaptureStdout();
    toggled.app->keyPressed('\t');
    toggled.deliver(fixturePicture());
    toggled.app->mouseMoved(win(40), win(60));
    toggled.render();
    toggled.deliver(fixturePicture());
    toggled.render();
    const Snapshot view;
    toggled.app->keyPressed('\t');
    toggled.render();
    const Snapshot restored;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // The game's picture: filled blobs on the background, no camera image.
    EXPECT_EQ(game.at(win(75), win(80)), rgbFromHex(0xE56717)) << toString(game.at(win(75), win(80)));
    EXPECT_EQ(game.at(win(240), win(135)), rgbFromHex(0x151B54)) << toString(game.at(win(240), win(135)));
    EXPECT_EQ(game.count(kBackdrop), 0) << "the game never shows the camera picture";
    EXPECT_GT(view.count(kBackdrop), 100000) << "the view does";

    std::string where;
    EXPECT_TRUE(samePicture(game, restored, where)) << "after Tab twice: " << where;
    // The per-frame results behind the picture are the same too.
    EXPECT_EQ(plain.app->game.red().aim().x, toggled.app->game.red().aim().x);
    EXPECT_EQ(plain.app->game.red().aim().z, toggled.app->game.red().aim().z);
    EXPECT_EQ(plain.app->game.blue().aim().y, toggled.app->game.blue().aim().y);
    EXPECT_EQ(plain.app->game.red().blobs().size(), toggled.app->game.red().blobs().size());
    EXPECT_EQ(plain.app->game.shotCountdown(), toggled.app->game.shotCountdown());
}

TEST_F(CalibrationWindow, ShowsTheFrameBothMasksAndKeptAndDroppedOutlines) {
    Game g;
    // Red B < 60 and blue R < 75 let (72, 50, 57) through both rules.
    GameTestAccess::offsets(GameTestAccess::red(g.app->game))[2] = 50;
    GameTestAccess::offsets(GameTestAccess::blue(g.app->game))[0] = 30;
    g.app->keyPressed('\t');
    g.deliver(fixturePicture());
    g.render();
    const Snapshot s;

    struct Spot {
        const char* name;
        int x, y;  // camera pixel
        Colour want;
    };
    const Spot spots[] = {
        {"camera background", 10, 10, kBackdrop},
        {"camera patch no rule passes", 210, 30, Colour{kPatch.r, kPatch.g, kPatch.b}},
        {"red mask", 60, 70, kOrange},
        {"blue mask", 240, 150, kDarkBlue},
        {"both masks", 165, 180, kBoth},
    };
    for (const Spot& p : spots) {
        EXPECT_EQ(s.at(win(p.x), win(p.y)), p.want) << p.name << ": " << toString(s.at(win(p.x), win(p.y)));
    }
    // The small red square (camera 150..169 x 30..49) is dropped by the aim
    // step: its outline is thin and cyan; the big red box's is yellow.
    const int sx0 = win(147), sy0 = win(27), sx1 = win(173), sy1 = win(53);
    EXPECT_GT(s.count(kDropped, sx0, sy0, sx1, sy1), 100);
    EXPECT_EQ(s.count(kKept, sx0, sy0, sx1, sy1), 0);
    const int bx0 = win(25), by0 = win(45), bx1 = win(125), by1 = win(115);
    EXPECT_GT(s.count(kKept, bx0, by0, bx1, by1), 400);
    EXPECT_EQ(s.count(kDropped, bx0, by0, bx1, by1), 0);
    // A kept outline is two pixels wide, a dropped one one pixel.
    auto runAcross = [&](const Colour& c, int x, int y0, int y1) { return s.count(c, x, y0, x + 1, y1); };
    EXPECT_EQ(runAcross(kDropped, win(160), win(25), win(35)), 1) << "top edge of the small square";
    EXPECT_EQ(runAcross(kKept, win(75), win(45), win(55)), 2) << "top edge of the big box";
    // Aims as in the game.
    EXPECT_GT(s.count(kAimGreen), 20);
    // The panel along the bottom: black with white text.
    const int panelTop = kHeight - CalibrationView::panelHeight;
    EXPECT_EQ(s.at(1020, kHeight - 2), kPanel);
    EXPECT_GT(s.count(kText, 0, panelTop, kWidth, kHeight), 500);
    EXPECT_EQ(s.count(kBackdrop, 0, panelTop, kWidth, kHeight), 0);
    EXPECT_EQ(g.app->game.calibrationView().redMaskPixels(), 90 * 60 + 20 * 20 + 30 * 20);
    EXPECT_EQ(g.app->game.calibrationView().blueMaskPixels(), 80 * 70 + 30 * 20);
}

TEST_F(CalibrationWindow, HoverReadsThePixelAndEachRulesVerdict) {
    Game g;
    g.deliver(fixturePicture());
    g.app->keyPressed('\t');
    struct Case {
        const char* name;
        int windowX, windowY;
        const char* common;  // start of the pixel line
        const char* red;
        const char* blue;
    };
    const Case cases[] = {
        {"red box", win(40), win(60), "pixel (40, 60): R 200 G 30 B 0", "pixel passes",
         "pixel R=200 fails R <= 44: 'a' x32"},
        {"background", win(10), win(10), "pixel (10, 10): R 90 G 140 B 90", "pixel G=140 fails G <= 104: '2' x8",
         "pixel R=90 fails R <= 44: 'a' x10"},
        {"blue box", win(279), win(169), "pixel (279, 169): R 10 G 40 B 200", "pixel B=200 fails B <= 9: '3' x39",
         "pixel passes"},
        {"outside the window", -4, 300, "point at the picture", "pixel: -", "pixel: -"},
    };
    for (const Case& c : cases) {
        g.app->mouseMoved(c.windowX, c.windowY);
        g.render();
        const PanelText& t = g.app->game.calibrationView().shownText();
        ASSERT_EQ(t.common.size(), 3u);
        EXPECT_EQ(t.common[1].rfind(c.common, 0), 0u) << c.name << ": " << t.common[1];
        EXPECT_EQ(t.red.back(), c.red) << c.name;
        EXPECT_EQ(t.blue.back(), c.blue) << c.name;
    }
}

TEST_F(CalibrationWindow, EyedropperWidensTheClickedRuleAndPrintsLikeTheKeys) {
    Game g;
    g.deliver(fixturePicture());
    g.app->keyPressed('\t');

    bool first = true;
    for (const camduel::fixtures::EyedropperClick& c : camduel::fixtures::eyedropperClicks()) {
        testing::internal::CaptureStdout();
        g.app->mousePressed(c.windowX, c.windowY, c.button);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.name;
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(g.app->game.red().offsets()[k], c.red[k]) << c.name << " redAdj[" << k << "]";
            EXPECT_EQ(g.app->game.blue().offsets()[k], c.blue[k]) << c.name << " bluAdj[" << k << "]";
        }
        if (first) g.render();  // from now on the view shows the frame
        first = false;
    }

    // With the next frame the patch is in the red mask and shown in red's colour.
    g.deliver(fixturePicture());
    g.render();
    const Snapshot s;
    EXPECT_EQ(s.at(win(210), win(30)), kOrange) << toString(s.at(win(210), win(30)));
    EXPECT_EQ(g.app->game.red().mask()[320 * 30 + 210], 255);
}

}  // namespace

namespace {

// Objects along the top and the bottom edge of the picture, where the panel
// can lie: a red box at the top, a blue box at the bottom, each beside the
// backdrop.
Picture edgesPicture() {
    Picture p;
    p.fill({kBackdrop.r, kBackdrop.g, kBackdrop.b});
    p.box(200, 0, 60, 30, kRed);
    p.box(200, 210, 60, 30, kBlue);
    return p;
}

// The panel lies where the pointer is not, so the pixel pointed at is on
// show and the read-out is the colour seen there; every part of the picture
// shows with the pointer somewhere.
TEST_F(CalibrationWindow, PanelKeepsClearOfThePointer) {
    Game g;
    g.deliver(edgesPicture());
    g.app->keyPressed('\t');
    using Place = CalibrationView::PanelPlace;
    struct Case {
        const char* name;
        bool pointing;
        int cameraX, cameraY;  // pointed at
        Place place;
        Colour seenAtTopEdge, seenAtBottomEdge;  // camera (230, 5) and (230, 235)
    };
    const Case cases[] = {
        {"no pointer", false, 0, 0, Place::bottom, kOrange, kPanel},
        {"pointer near the top", true, 10, 5, Place::bottom, kOrange, kPanel},
        {"pointer just above the middle", true, 10, 119, Place::bottom, kOrange, kPanel},
        {"pointer just below the middle", true, 10, 121, Place::top, kPanel, kDarkBlue},
        {"pointer on the bottom row", true, 10, 239, Place::top, kPanel, kDarkBlue},
        {"pointer back near the top", true, 10, 40, Place::bottom, kOrange, kPanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pointing) {
            g.app->mouseMoved(win(c.cameraX), win(c.cameraY));
        } else {
            g.app->mouseExited();
        }
        g.render();
        const Snapshot s;
        EXPECT_EQ(g.app->game.calibrationView().shownPanelPlace(), c.place);
        // The panel's band holds nothing but the panel and its text.
        const int top = panelTop(c.place), bottom = top + CalibrationView::panelHeight;
        const int text = s.count(kText, 0, top, kWidth, bottom);
        EXPECT_GT(text, 500);
        EXPECT_EQ(s.count(kPanel, 0, top, kWidth, bottom) + text, kWidth * CalibrationView::panelHeight);
        EXPECT_EQ(s.at(win(230), win(5)), c.seenAtTopEdge) << toString(s.at(win(230), win(5)));
        EXPECT_EQ(s.at(win(230), win(235)), c.seenAtBottomEdge) << toString(s.at(win(230), win(235)));
        const std::string& readOut = g.app->game.calibrationView().shownText().common[1];
        if (!c.pointing) {
            EXPECT_EQ(readOut.rfind("point at the picture", 0), 0u) << readOut;
            continue;
        }
        // The pixel under the pointer shows the camera's backdrop, and the
        // read-out gives that pixel and colour.
        EXPECT_EQ(s.at(win(c.cameraX), win(c.cameraY)), kBackdrop) << toString(s.at(win(c.cameraX), win(c.cameraY)));
        const std::string want =
            "pixel (" + std::to_string(c.cameraX) + ", " + std::to_string(c.cameraY) + "): R 90 G 140 B 90";
        EXPECT_EQ(readOut.rfind(want, 0), 0u) << readOut;
    }
}

// A click picks only camera pixels on show in the picture as last drawn: a
// click where the panel is (it moves only with the next pass) picks nothing,
// and the eyedropper's square leaves out rows the panel covers even in part.
TEST_F(CalibrationWindow, AClickPicksNothingThePanelHides) {
    // Patches no rule passes at the bottom and at the top edge (the top one
    // in a colour of its own, so that blue must widen for it last), and a band
    // whose upper rows (40..45) lie under a panel along the top while the
    // rows below (46..60) show; rows 40..45 are a colour that would widen
    // the blue rule further than the lower rows need.
    Picture p;
    p.fill({kBackdrop.r, kBackdrop.g, kBackdrop.b});
    p.box(100, 225, 40, 15, kPatch);
    p.box(100, 0, 40, 20, Rgb{30, 180, 120});
    p.box(200, 40, 40, 6, Rgb{90, 200, 0});
    p.box(200, 46, 40, 15, kPatch);
    Game g;
    g.deliver(p);
    g.app->keyPressed('\t');
    g.app->mouseMoved(win(10), win(10));
    g.render();  // the panel along the bottom

    for (const camduel::fixtures::ClickBesideThePanel& step : camduel::fixtures::clicksBesideThePanel()) {
        SCOPED_TRACE(step.name);
        g.app->mouseMoved(win(step.cameraX), win(step.cameraY));
        if (step.displayBefore) g.render();
        testing::internal::CaptureStdout();
        g.app->mousePressed(win(step.cameraX), win(step.cameraY), step.button);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), step.console);
    }
}

// The frame's GLUT callbacks on the test window, with a game as the frame's
// app, so that input from the X server reaches the game as it reaches the
// program's; idle and display passes stay with the test. Detached again at
// the end, so the window's later tests see no app.
class FrameInput {
public:
    explicit FrameInput(DuelApp& app) {
        frameWindow.installCallbacks();
        glutIdleFunc(nullptr);
        glutDisplayFunc([] {});
        GlutWindow::state.app = &app;
        GlutWindow::state.frameCount = 1;  // mouse input counts from the first pass on
    }
    ~FrameInput() {
        GlutWindow::state.app = nullptr;
        glutEntryFunc(nullptr);
        glutPassiveMotionFunc(nullptr);
        glutMotionFunc(nullptr);
        glutMouseFunc(nullptr);
        glutKeyboardFunc(nullptr);
        glutKeyboardUpFunc(nullptr);
        glutSpecialFunc(nullptr);
        glutSpecialUpFunc(nullptr);
        glutReshapeFunc(nullptr);
        glutCloseFunc(nullptr);
    }
    FrameInput(const FrameInput&) = delete;
    FrameInput& operator=(const FrameInput&) = delete;

    // Handles X events until the condition holds; false if it never does.
    static bool pumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            glutMainLoopEvent();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    // Input as a player gives it, through the X server: xdotool's clicks go
    // where the pointer is, its keys to the test window.
    static bool click(int button) { return run("xdotool click " + std::to_string(button)); }
    static bool key(const std::string& name) {
        return run("xdotool key --window " + std::to_string(drawtest::testWindowId()) + " " + name);
    }

private:
    static bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

    GlutWindow frameWindow;
};

// Pointer leave reaches the game through the frame's GLUT entry callback: the
// pointer is moved by the X server into the window and out of it again.
TEST_F(CalibrationWindow, PointerLeavingTheWindowClearsTheReadOut) {
    Game g;
    g.deliver(fixturePicture());
    g.app->keyPressed('\t');
    FrameInput input(*g.app);

    // The read-out of the pixel pointed at, as the next display pass shows it.
    const PanelText& t = g.app->game.calibrationView().shownText();
    auto readOutShows = [&](const char* start) {
        g.render();
        return t.common[1].rfind(start, 0) == 0;
    };
    glutWarpPointer(win(40), win(60));
    ASSERT_TRUE(FrameInput::pumpUntil([&] {
        return g.app->game.hovering() && readOutShows("pixel (40, 60): R 200 G 30 B 0");
    })) << "the pointer's move into the window never arrived: "
        << t.common[1];
    EXPECT_EQ(t.red.back(), "pixel passes");

    glutWarpPointer(kWidth + 100, 10);  // right of the window, still on the screen
    EXPECT_TRUE(FrameInput::pumpUntil([&] { return !g.app->game.hovering(); }))
        << "leaving the window did not clear the pointer";
    g.render();
    EXPECT_EQ(t.common[1].rfind("point at the picture", 0), 0u) << t.common[1];
    EXPECT_EQ(t.red.back(), "pixel: -");
    EXPECT_EQ(t.blue.back(), "pixel: -");
}

// How many pixels of a mask the rule passed.
int maskCount(const std::vector<std::uint8_t>& mask) {
    int count = 0;
    for (std::uint8_t m : mask) count += m != 0;
    return count;
}

// Undo in the window, with the click and the keys from the X server through
// the frame: an eyedropper click on the backdrop widens the red rule, so the
// next frame's red mask takes in the backdrop; `u` writes the offsets it puts
// back as `[` writes them, and from the next frame on the mask and the
// picture are those of a game that never had the click. A second `u` has
// nothing left to take back and writes nothing.
TEST_F(CalibrationWindow, UndoKeyTakesBackAnEyedropperPick) {
    // The same frames, the view and the pointer as the undone game, no click.
    Game untouched;
    untouched.app->keyPressed('\t');
    untouched.app->mouseMoved(win(10), win(10));

    Game g;
    FrameInput input(*g.app);
    const core::DuelGame& game = g.app->game;
    ASSERT_TRUE(FrameInput::key("Tab"));
    ASSERT_TRUE(FrameInput::pumpUntil([&] { return game.calibrating(); })) << "Tab never arrived";
    glutWarpPointer(win(10), win(10));  // the backdrop, in the upper half: the panel along the bottom
    ASSERT_TRUE(FrameInput::pumpUntil([&] { return game.hovering(); })) << "the pointer never arrived";
    g.deliver(fixturePicture());
    untouched.deliver(fixturePicture());
    g.render();
    const Snapshot before;
    const std::vector<std::uint8_t> maskBefore = game.red().mask();
    // The red box and the small red square.
    EXPECT_EQ(maskCount(maskBefore), 90 * 60 + 20 * 20);
    EXPECT_EQ(before.at(win(10), win(10)), kBackdrop) << toString(before.at(win(10), win(10)));

    // The backdrop (90, 140, 90) passes red once G < 145 and B < 95.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(FrameInput::click(1));
    const bool picked = FrameInput::pumpUntil([&] { return game.red().offsets()[2] != 0.0f; });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "redAdj[1]: 40\nredAdj[2]: 85\n");
    ASSERT_TRUE(picked) << "the click never arrived";
    g.deliver(fixturePicture());
    untouched.deliver(fixturePicture());
    g.render();
    const Snapshot widened;
    // Everything but the blue box and the patch (R 60 fails R > 70).
    EXPECT_EQ(maskCount(game.red().mask()), 320 * 240 - 80 * 70 - 20 * 20);
    EXPECT_EQ(widened.at(win(10), win(10)), kOrange) << toString(widened.at(win(10), win(10)));

    // u, then Tab to know that u has been handled: events come in order.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(FrameInput::key("u"));
    ASSERT_TRUE(FrameInput::key("Tab"));
    const bool handled = FrameInput::pumpUntil([&] { return !game.calibrating(); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "redAdj[1]: 0\tbluAdj[1]: 0\nredAdj[2]: 0\tbluAdj[2]: 0\n");
    ASSERT_TRUE(handled) << "the keys never arrived";
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(game.red().offsets()[k], 0.0f) << "redAdj[" << k << "]";
        EXPECT_EQ(game.blue().offsets()[k], 0.0f) << "bluAdj[" << k << "]";
    }
    // The rules act on frames: the mask changes with the next one.
    EXPECT_EQ(maskCount(game.red().mask()), 320 * 240 - 80 * 70 - 20 * 20);

    // A second u has nothing to take back; Tab brings the view back.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(FrameInput::key("u"));
    ASSERT_TRUE(FrameInput::key("Tab"));
    const bool handledAgain = FrameInput::pumpUntil([&] { return game.calibrating(); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(handledAgain) << "the keys never arrived";

    g.deliver(fixturePicture());
    untouched.deliver(fixturePicture());
    g.render();
    const Snapshot undone;
    untouched.render();
    const Snapshot neverPicked;
    EXPECT_EQ(game.red().mask(), maskBefore);
    EXPECT_EQ(game.red().mask(), untouched.app->game.red().mask());
    EXPECT_EQ(undone.at(win(10), win(10)), kBackdrop) << toString(undone.at(win(10), win(10)));
    // The camera picture above the panel, pixel for pixel; the panel's own
    // lines include the measured camera rate, which differs between games.
    const int pictureRows = kHeight - CalibrationView::panelHeight;
    int differing = 0;
    for (int y = 0; y < pictureRows; ++y) {
        for (int x = 0; x < kWidth; ++x) differing += undone.at(x, y) != neverPicked.at(x, y);
    }
    EXPECT_EQ(differing, 0) << "pixels of the picture unlike the game that never had the click";
    int widenedDiffers = 0;
    for (int y = 0; y < pictureRows; ++y) {
        for (int x = 0; x < kWidth; ++x) widenedDiffers += widened.at(x, y) != before.at(x, y);
    }
    EXPECT_GT(widenedDiffers, 500000) << "the backdrop in red's colour while the pick held";
}

// Regions the finder left out for their area are counted per player on the
// panel: a speck is too small, an object filling the view too large.
TEST_F(CalibrationWindow, PanelSaysWhyAnObjectGivesNoBlob) {
    Picture p;
    p.fill({kBackdrop.r, kBackdrop.g, kBackdrop.b});
    p.box(30, 10, 90, 25, kRed);
    p.box(150, 10, 3, 3, kRed);
    p.box(0, 40, 320, 200, kBlue);
    Game g;
    g.app->keyPressed('\t');
    g.deliver(p);
    g.render();
    const PanelText& t = g.app->game.calibrationView().shownText();
    ASSERT_GE(t.red.size(), 5u);
    ASSERT_GE(t.blue.size(), 5u);
    EXPECT_EQ(t.red[3].rfind("mask 2259 px, 1 blob, longest ", 0), 0u) << t.red[3];
    EXPECT_EQ(t.red[4], "left out for area: 1 too small, 0 too large");
    EXPECT_EQ(t.blue[3], "mask 64000 px, 0 blobs, longest 0/250 pts");
    EXPECT_EQ(t.blue[4], "left out for area: 0 too small, 1 too large");
}

}  // namespace
