// The calibration view in a real GLUT window: DuelApp fed camera pictures
// through its grabber (a queued frame source stands in for the device), drawn
// with the view off and on, with the mouse read-out and the eyedropper.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "GlTestWindow.h"

namespace {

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

// Window pixel at the centre of camera pixel (x, y).
int win(int c) { return static_cast<int>(std::floor((c + 0.5f) * 3.2f)); }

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
    EXPECT_EQ(plain.app->redAim.x, toggled.app->redAim.x);
    EXPECT_EQ(plain.app->redAim.z, toggled.app->redAim.z);
    EXPECT_EQ(plain.app->blueAim.y, toggled.app->blueAim.y);
    EXPECT_EQ(plain.app->redFinder.blobs.size(), toggled.app->redFinder.blobs.size());
    EXPECT_EQ(plain.app->shotCountdown, toggled.app->shotCountdown);
}

TEST_F(CalibrationWindow, ShowsTheFrameBothMasksAndKeptAndDroppedOutlines) {
    Game g;
    // Red B < 60 and blue R < 75 let (72, 50, 57) through both rules.
    g.app->redAdj[2] = 50;
    g.app->bluAdj[0] = 30;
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
    EXPECT_EQ(g.app->calibrationView.redMaskPixels(), 90 * 60 + 20 * 20 + 30 * 20);
    EXPECT_EQ(g.app->calibrationView.blueMaskPixels(), 80 * 70 + 30 * 20);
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
         "pixel R=200 fails R < 45: 'a' x32"},
        {"background", win(10), win(10), "pixel (10, 10): R 90 G 140 B 90", "pixel G=140 fails G < 105: '2' x8",
         "pixel R=90 fails R < 45: 'a' x10"},
        {"blue box", win(279), win(169), "pixel (279, 169): R 10 G 40 B 200", "pixel B=200 fails B < 10: '3' x39",
         "pixel passes"},
        {"outside the window", -4, 300, "point at the picture", "pixel: -", "pixel: -"},
    };
    for (const Case& c : cases) {
        g.app->mouseMoved(c.windowX, c.windowY);
        g.render();
        const PanelText& t = g.app->calibrationView.shownText();
        ASSERT_EQ(t.common.size(), 2u);
        EXPECT_EQ(t.common[1].rfind(c.common, 0), 0u) << c.name << ": " << t.common[1];
        EXPECT_EQ(t.red.back(), c.red) << c.name;
        EXPECT_EQ(t.blue.back(), c.blue) << c.name;
    }
}

TEST_F(CalibrationWindow, EyedropperWidensTheClickedRuleAndPrintsLikeTheKeys) {
    Game g;
    g.deliver(fixturePicture());
    g.app->keyPressed('\t');

    struct Case {
        const char* name;
        int windowX, windowY, button;
        const char* console;
        float red[6], blue[6];  // offsets afterwards
    };
    const Case cases[] = {
        {"click before the view has a picture", win(210), win(30), 0, "", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"left click on the patch", win(210), win(30), 0, "redAdj[1]: 10\nredAdj[2]: 5\nredAdj[3]: -15\n",
         {0, 10, 5, -15, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"the patch passes now", win(205), win(25), 0, "", {0, 10, 5, -15, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"right click on the blue box", win(240), win(130), 2, "", {0, 10, 5, -15, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"middle click on the backdrop", win(10), win(10), 1, "", {0, 10, 5, -15, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"right of the camera area", 1030, 10, 2, "", {0, 10, 5, -15, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"above the camera area", 10, -3, 2, "", {0, 10, 5, -15, 0, 0}, {0, 0, 0, 0, 0, 0}},
        // The square around (278, 168) holds the blue box's corner and the
        // backdrop: the blue rule must take in (90, 140, 90) too.
        {"right click on the blue box's corner", win(279), win(169), 2, "bluAdj[0]: 50\nbluAdj[1]: 10\n",
         {0, 10, 5, -15, 0, 0}, {50, 10, 0, 0, 0, 0}},
    };
    bool first = true;
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        g.app->mousePressed(c.windowX, c.windowY, c.button);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.name;
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(g.app->redAdj[k], c.red[k]) << c.name << " redAdj[" << k << "]";
            EXPECT_EQ(g.app->bluAdj[k], c.blue[k]) << c.name << " bluAdj[" << k << "]";
        }
        if (first) g.render();  // from now on the view shows the frame
        first = false;
    }

    // With the next frame the patch is in the red mask and shown in red's colour.
    g.deliver(fixturePicture());
    g.render();
    const Snapshot s;
    EXPECT_EQ(s.at(win(210), win(30)), kOrange) << toString(s.at(win(210), win(30)));
    EXPECT_EQ(g.app->redMaskPixels[3 * (320 * 30 + 210)], 255);
}

}  // namespace
