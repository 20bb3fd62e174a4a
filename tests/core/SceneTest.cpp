// The game's picture as data: what scene() lists for the game and for the
// calibration view, in which order, colours, widths and places; the view's
// picture and when it is rebuilt; the panel clear of the pointer.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/CalibrationView.h"
#include "tests/core/GameFixture.h"

namespace {

constexpr int kWhite = 0xFFFFFF;
constexpr int kBlueColour = 0x151B54;
constexpr int kOrange = 0xE56717;

// An outline around the camera-pixel rectangle (x, y, w, h), down the left
// side first, as the blob finder chains outer contours.
Blob rectBlob(int x, int y, int w, int h) {
    Blob b;
    for (int i = 0; i < h; ++i) b.points.push_back(Point{float(x), float(y + i), 0});
    for (int i = 0; i < w; ++i) b.points.push_back(Point{float(x + i), float(y + h), 0});
    for (int i = 0; i < h; ++i) b.points.push_back(Point{float(x + w), float(y + h - i), 0});
    for (int i = 0; i < w; ++i) b.points.push_back(Point{float(x + w - i), float(y), 0});
    b.pointCount = static_cast<int>(b.points.size());
    b.area = float(w * h);
    b.centroid = Point{x + w / 2.0f, y + h / 2.0f, 0};
    return b;
}

bool sameRect(const SceneRect& r, float x, float y, float w, float h, int colour) {
    return r.x == x && r.y == y && r.width == w && r.height == h && r.colour == colour;
}

// A red box big enough to aim with, a small red square the aim step drops,
// a blue box, a box passing both rules with bothOffsets, on a backdrop
// neither rule passes.
constexpr Colour kBackdrop{90, 140, 90};
constexpr Colour kBothColour{72, 50, 57};
Picture viewPicture() {
    Picture p;
    p.fill(kBackdrop);
    p.box(30, 50, 90, 60, kRed);
    p.box(150, 30, 20, 20, kRed);
    p.box(200, 100, 80, 70, kBlue);
    p.box(150, 170, 30, 20, kBothColour);
    return p;
}

int pictureColour(const DuelScene& s, int x, int y) {
    const unsigned char* p = s.picture + 3 * (s.pictureWidth * y + x);
    return p[0] << 16 | p[1] << 8 | p[2];
}

TEST(SceneModel, WithNothingFoundOnlyTheBackgroundAndTheTwoPanels) {
    DuelGame game;
    const DuelScene& s = game.scene(DisplayFacts{});
    EXPECT_EQ(s.backgroundColour, 0x646464);
    EXPECT_EQ(s.cameraToWindow, 3.2f);
    EXPECT_EQ(s.picture, nullptr);
    ASSERT_EQ(s.cameraRects.size(), 2u);
    // Right of the camera area: from window x 1152, outside a 1024-wide window.
    EXPECT_TRUE(sameRect(s.cameraRects[0], 360, 20, 320, 240, 0x333333));
    EXPECT_TRUE(sameRect(s.cameraRects[1], 360, 280, 320, 240, 0x333333));
    EXPECT_TRUE(s.outlines.empty());
    EXPECT_TRUE(s.segments.empty());
    EXPECT_TRUE(s.windowRects.empty());
    EXPECT_TRUE(s.texts.empty());
    EXPECT_FALSE(s.frontEndText.shown) << "the game view leaves no place for a front end's lines";
}

TEST(SceneModel, BlobsAreFilledInTheirPlayersColourBlueFirst) {
    struct Case {
        const char* name;
        bool blueHit, redHit;
        int blue, red;
    };
    const Case cases[] = {
        {"no hit", false, false, kBlueColour, kOrange},
        {"blue hit", true, false, kWhite, kOrange},
        {"red hit", false, true, kBlueColour, kWhite},
        {"both hit", true, true, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame game;
        Access::blobs(Access::blue(game)) = {rectBlob(50, 50, 50, 30), rectBlob(20, 150, 30, 30)};
        Access::blobs(Access::red(game)) = {rectBlob(200, 50, 40, 40)};
        // A reader takes no more points than pointCount says.
        Access::blobs(Access::red(game))[0].pointCount = 100;
        Access::hit(Access::blue(game)) = c.blueHit;
        Access::hit(Access::red(game)) = c.redHit;
        const DuelScene& s = game.scene(DisplayFacts{});
        ASSERT_EQ(s.outlines.size(), 3u);
        const Blob* order[] = {&game.blue().blobs()[0], &game.blue().blobs()[1], &game.red().blobs()[0]};
        for (int i = 0; i < 3; ++i) {
            const SceneOutline& o = s.outlines[i];
            EXPECT_EQ(o.points, order[i]->points.data()) << i;
            EXPECT_EQ(o.pointCount, order[i]->readablePointCount()) << i;
            EXPECT_TRUE(o.filled) << i;
            EXPECT_EQ(o.colour, i < 2 ? c.blue : c.red) << i;
        }
        EXPECT_EQ(s.outlines[2].pointCount, 100u);
    }
}

TEST(SceneModel, EachAimedPlayerGetsAnAimAndAShotSegmentRedFirst) {
    DuelGame game;
    Access::aim(Access::red(game)) = Point{100, 100, float(M_PI / 2)};
    Access::shot(Access::red(game)) = Point{200, 100, 0.0f};
    Access::aim(Access::blue(game)) = Point{300, 200, 1.0f};
    Access::shot(Access::blue(game)) = Point{150, 200, -2.0f};
    const DuelScene& s = game.scene(DisplayFacts{});
    struct Want {
        const char* name;
        Point from;
        double length, angle;
        int colour;
        float width;
    };
    const Want want[] = {
        {"red aim", game.red().aim(), 20, game.red().aim().z, 0x00FF00, 1.0f},
        {"red shot", game.red().shot(), 15, game.red().shot().z, 0xFF0000, 2.0f},
        {"blue aim", game.blue().aim(), 20, game.blue().aim().z, 0x00FF00, 1.0f},
        {"blue shot", game.blue().shot(), 15, game.blue().shot().z, 0xFF0000, 2.0f},
    };
    ASSERT_EQ(s.segments.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const Want& w = want[i];
        const SceneSegment& g = s.segments[i];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(g.x1, w.from.x);
        EXPECT_EQ(g.y1, w.from.y);
        // The offsets are floats before they are added.
        EXPECT_EQ(g.x2, w.from.x + static_cast<float>(w.length * std::cos(w.angle)));
        EXPECT_EQ(g.y2, w.from.y + static_cast<float>(w.length * std::sin(w.angle)));
        EXPECT_EQ(g.colour, w.colour);
        EXPECT_EQ(g.lineWidth, w.width);
    }
}

TEST(SceneModel, NoAimHidesBothOfThatPlayersSegments) {
    struct Case {
        const char* name;
        Point aim;
        bool shown;
    };
    const Case cases[] = {
        {"a real aim", {100, 100, 1.0f}, true},
        {"aim at the origin with no direction", {0, 0, 0}, false},
        {"only x is 0", {0, 100, 1.0f}, false},
        {"only y is 0", {100, 0, 1.0f}, false},
        {"only the direction is 0", {100, 100, 0}, false},
        {"NaN counts as an aim", {std::nanf(""), 100, 1.0f}, true},
    };
    for (bool redPlayer : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(redPlayer ? "red: " : "blue: ") + c.name);
            DuelGame game;
            Player& p = Access::player(game, redPlayer ? PlayerId::red : PlayerId::blue);
            Access::aim(p) = c.aim;
            Access::shot(p) = Point{150, 120, 2.0f};
            const DuelScene& s = game.scene(DisplayFacts{});
            EXPECT_EQ(s.segments.size(), c.shown ? 2u : 0u);
        }
    }
}

// Red B < 60 and blue R < 75 let (72, 50, 57) through both rules.
void passBothRules(DuelGame& game) { game.startWithOffsets(Offsets{0, 0, 50, 0, 0, 0}, Offsets{30, 0, 0, 0, 0, 0}); }

TEST(SceneModel, CalibrationViewShowsTheFrameWithBothMasksMarked) {
    DuelGame game;
    passBothRules(game);
    game.toggleCalibration();
    game.step(viewPicture().view());
    const DuelScene& s = game.scene(DisplayFacts{true, {}, 0.0});
    ASSERT_NE(s.picture, nullptr);
    EXPECT_EQ(s.pictureWidth, 320);
    EXPECT_EQ(s.pictureHeight, 240);
    struct Spot {
        const char* name;
        int x, y, colour;
    };
    const Spot spots[] = {
        {"camera backdrop", 10, 10, 0x5A8C5A},
        {"red mask", 60, 70, CalibrationView::redOnlyColor},
        {"red mask of the small square", 155, 35, CalibrationView::redOnlyColor},
        {"blue mask", 240, 150, CalibrationView::blueOnlyColor},
        {"both masks", 165, 180, CalibrationView::bothColor},
    };
    for (const Spot& p : spots) EXPECT_EQ(pictureColour(s, p.x, p.y), p.colour) << p.name;
    EXPECT_EQ(game.calibrationView().redMaskPixels(), 90 * 60 + 20 * 20 + 30 * 20);
    EXPECT_EQ(game.calibrationView().blueMaskPixels(), 80 * 70 + 30 * 20);
    // No grey panels in the view.
    EXPECT_TRUE(s.cameraRects.empty());
}

TEST(SceneModel, CalibrationOutlinesSetAsideThinFirstThenKeptOnesThenTheMarks) {
    DuelGame game;
    game.toggleCalibration();
    game.step(viewPicture().view());
    const DuelScene& s = game.scene(DisplayFacts{true, {}, 0.0});
    ASSERT_EQ(game.red().blobs().size(), 1u);
    ASSERT_EQ(game.red().dropped().size(), 1u);
    ASSERT_EQ(game.blue().blobs().size(), 1u);
    ASSERT_TRUE(game.blue().dropped().empty());
    struct Want {
        const Blob* blob;
        int colour;
        float width;
    };
    const Want want[] = {
        {&game.blue().blobs()[0], CalibrationView::keptOutlineColor, 2.0f},
        {&game.red().dropped()[0], CalibrationView::droppedOutlineColor, 1.0f},
        {&game.red().blobs()[0], CalibrationView::keptOutlineColor, 2.0f},
    };
    ASSERT_EQ(s.outlines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.outlines[i].points, want[i].blob->points.data()) << i;
        EXPECT_EQ(s.outlines[i].pointCount, want[i].blob->points.size()) << i;
        EXPECT_FALSE(s.outlines[i].filled) << i;
        EXPECT_EQ(s.outlines[i].colour, want[i].colour) << i;
        EXPECT_EQ(s.outlines[i].lineWidth, want[i].width) << i;
    }
    EXPECT_EQ(s.segments.size(), 4u) << "both players aim, as in the game";
}

// The picture is built on the pass after a step, from that step's frame; a
// pass without a new frame keeps it; toggling the view forgets it.
TEST(SceneModel, ThePictureFollowsNewFramesOnly) {
    DuelGame game;
    game.toggleCalibration();
    EXPECT_EQ(game.scene(DisplayFacts{true, {}, 0.0}).picture, nullptr) << "no frame yet";
    Picture first = viewPicture(), second;
    second.fill({1, 2, 3});
    game.step(first.view());
    const unsigned version0 = game.scene(DisplayFacts{false, {}, 0.0}).pictureVersion;
    EXPECT_EQ(game.scene(DisplayFacts{false, {}, 0.0}).picture, nullptr) << "not on a pass without a new frame";
    const DuelScene& s = game.scene(DisplayFacts{true, {}, 0.0});
    ASSERT_NE(s.picture, nullptr);
    EXPECT_NE(s.pictureVersion, version0);
    EXPECT_EQ(pictureColour(s, 10, 10), 0x5A8C5A);
    game.step(second.view());
    const DuelScene& kept = game.scene(DisplayFacts{false, {}, 0.0});
    EXPECT_EQ(pictureColour(kept, 10, 10), 0x5A8C5A) << "the picture stays until a pass after a new frame";
    EXPECT_EQ(pictureColour(game.scene(DisplayFacts{true, {}, 0.0}), 10, 10), 0x010203);
    // The view off and on: nothing stale shows, until the next pass after a frame.
    game.toggleCalibration();
    game.toggleCalibration();
    EXPECT_EQ(game.scene(DisplayFacts{false, {}, 0.0}).picture, nullptr);
    // Off and on between a step and the next pass: the pass shows that step's frame.
    game.step(first.view());
    game.toggleCalibration();
    game.toggleCalibration();
    const DuelScene& after = game.scene(DisplayFacts{true, {}, 0.0});
    ASSERT_NE(after.picture, nullptr);
    EXPECT_EQ(pictureColour(after, 60, 70), CalibrationView::redOnlyColor);
}

// The panel across the window, black, along the bottom with no pointer and
// along the top while the pointer is over the lower half; the red column at
// x 5, the blue one at x 520, the lines across the window below both, 15
// pixels apart.
TEST(SceneModel, PanelLinesAndPlaceFollowThePointer) {
    struct Case {
        const char* name;
        bool pointing;
        int windowY;
        float top;
    };
    const Case cases[] = {
        {"no pointer", false, 0, 768 - 145},
        {"pointer in the upper half", true, 383, 768 - 145},
        {"pointer in the lower half", true, 384, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame game;
        game.setPanelWords(keyPanelWords());
        game.toggleCalibration();
        game.step(viewPicture().view());
        if (c.pointing) game.pointerMoved(100, c.windowY);
        const DuelScene& s = game.scene(DisplayFacts{true, CameraFacts{"/dev/video0", 640, 480, 30.0}, 59.5});
        ASSERT_EQ(s.windowRects.size(), 1u);
        EXPECT_TRUE(sameRect(s.windowRects[0], 0, c.top, 1024, 145, 0x000000));
        const PanelText& text = game.calibrationView().shownText();
        ASSERT_EQ(s.texts.size(), text.red.size() + text.blue.size() + text.common.size());
        size_t i = 0;
        for (const auto& [lines, x, firstRow] :
             {std::tuple{&text.red, 5, 0}, std::tuple{&text.blue, 520, 0}, std::tuple{&text.common, 5, 6}}) {
            for (size_t row = 0; row < lines->size(); ++row, ++i) {
                EXPECT_EQ(s.texts[i].text, (*lines)[row]);
                EXPECT_EQ(s.texts[i].x, float(x));
                EXPECT_EQ(s.texts[i].y, c.top + 5 + 15 * (firstRow + int(row)));
                EXPECT_EQ(s.texts[i].colour, 0xFFFFFF);
            }
        }
        EXPECT_EQ(text.common.at(0), "camera /dev/video0 640x480 30.0 fps, display 59.5 passes/s");
        // A front end's own lines go right-aligned from the camera line on.
        EXPECT_TRUE(s.frontEndText.shown);
        EXPECT_EQ(s.frontEndText.right, 1024.0f - 5);
        EXPECT_EQ(s.frontEndText.top, c.top + 5 + 15 * 6);
        EXPECT_EQ(s.frontEndText.lineHeight, 15.0f);
        EXPECT_EQ(s.frontEndText.colour, 0xFFFFFF);
        EXPECT_EQ(game.calibrationView().shownPanelPlace(),
                  c.top == 0 ? CalibrationView::PanelPlace::top : CalibrationView::PanelPlace::bottom);
    }
}

TEST(SceneModel, HoverReadsThePixelAndEachRulesVerdict) {
    DuelGame game;
    game.setPanelWords(keyPanelWords());
    game.step(viewPicture().view());
    game.toggleCalibration();
    // Window pixel at the centre of camera pixel c.
    auto win = [](int c) { return static_cast<int>(std::floor((c + 0.5f) * 3.2f)); };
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
        {"backdrop", win(10), win(10), "pixel (10, 10): R 90 G 140 B 90", "pixel G=140 fails G <= 104: '2' x8",
         "pixel R=90 fails R <= 44: 'a' x10"},
        {"blue box", win(279), win(169), "pixel (279, 169): R 10 G 40 B 200", "pixel B=200 fails B <= 9: '3' x39",
         "pixel passes"},
        {"outside the window", -4, 300, "point at the picture", "pixel: -", "pixel: -"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.pointerMoved(c.windowX, c.windowY);
        // The first pass builds the picture from the frame stepped before the view went on.
        game.scene(DisplayFacts{first, {}, 0.0});
        first = false;
        const PanelText& t = game.calibrationView().shownText();
        ASSERT_EQ(t.common.size(), 3u);
        EXPECT_EQ(t.common[1].rfind(c.common, 0), 0u) << t.common[1];
        EXPECT_EQ(t.red.back(), c.red);
        EXPECT_EQ(t.blue.back(), c.blue);
    }
    game.pointerExited();
    game.scene(DisplayFacts{});
    EXPECT_EQ(game.calibrationView().shownText().red.back(), "pixel: -") << "the pointer has left";
}

// Regions the finder left out for their area are counted per player on the
// panel: a speck is too small, an object filling the view too large.
TEST(SceneModel, PanelSaysWhyAnObjectGivesNoBlob) {
    Picture p;
    p.fill(kBackdrop);
    p.box(30, 10, 90, 25, kRed);
    p.box(150, 10, 3, 3, kRed);
    p.box(0, 40, 320, 200, kBlue);
    DuelGame game;
    game.toggleCalibration();
    game.step(p.view());
    game.scene(DisplayFacts{true, {}, 0.0});
    const PanelText& t = game.calibrationView().shownText();
    ASSERT_GE(t.red.size(), 5u);
    ASSERT_GE(t.blue.size(), 5u);
    EXPECT_EQ(t.red[3].rfind("mask 2259 px, 1 blob, longest ", 0), 0u) << t.red[3];
    EXPECT_EQ(t.red[4], "left out for area: 1 too small, 0 too large");
    EXPECT_EQ(t.blue[3], "mask 64000 px, 0 blobs, longest 0/250 pts");
    EXPECT_EQ(t.blue[4], "left out for area: 0 too small, 1 too large");
}

}  // namespace
