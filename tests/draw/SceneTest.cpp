// The duel's picture, drawn by DuelApp::draw into a real GLUT window from
// hand-made blobs, aims, shots and hit flags in its game (setup is never
// called, so no camera or sound is involved).

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GlTestWindow.h"
#include "camduel/DuelApp.h"
#include "tests/lib/GameTestAccess.h"

using namespace camduel::framework;
using namespace camduel::platform;
using namespace camduel;
using camduel::core::Blob;
using camduel::core::Player;
using camduel::core::Point;
using Access = camduel::core::GameTestAccess;

using drawtest::Rgb;
using drawtest::rgbFromHex;
using drawtest::Snapshot;
using drawtest::toString;

namespace {

// Wider and taller than the game's 1024x768 so the side areas to the right
// of the camera area can be seen too.
constexpr int kWidth = 1280;
constexpr int kHeight = 1000;
constexpr int kGameWidth = 1024;
constexpr int kGameHeight = 768;
constexpr int kClearGrey = 100;
const Rgb kBackground{kClearGrey, kClearGrey, kClearGrey};

const Rgb kBlue = rgbFromHex(0x151B54);
const Rgb kOrange = rgbFromHex(0xE56717);
const Rgb kWhite = rgbFromHex(0xFFFFFF);
const Rgb kGreen = rgbFromHex(0x00FF00);
const Rgb kRed = rgbFromHex(0xFF0000);
const Rgb kSideArea = rgbFromHex(0x333333);

// An outline around the camera-pixel rectangle (x, y, w, h), one point per
// pixel step, starting top-left and going down the left side first, as the
// blob finder chains outer contours.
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

// The players of an app's game, for setting a position up directly.
Player& red(DuelApp& app) { return Access::red(app.game); }
Player& blue(DuelApp& app) { return Access::blue(app.game); }

// Window pixel whose centre lies at camera coordinate c (3.2 pixels each).
int win(float c) { return static_cast<int>(std::floor(c * 3.2f)); }

class Scene : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        ASSERT_TRUE(drawtest::openTestWindow(kWidth, kHeight, whyNot)) << whyNot;
    }
    void render(DuelApp& app) {
        drawtest::beginPass(kClearGrey);
        app.draw();
    }
};

TEST_F(Scene, EmptySceneShowsOnlyTheBackgroundInTheGameWindow) {
    DuelApp app;
    render(app);
    Snapshot shot;
    EXPECT_EQ(shot.count(kBackground, 0, 0, kGameWidth, kGameHeight), kGameWidth * kGameHeight);
    // The side areas exist, just beyond the game window: from x 1152, the
    // upper one for y 64..831, the lower one from y 896.
    EXPECT_EQ(shot.at(1160, 100), kSideArea) << toString(shot.at(1160, 100));
    EXPECT_EQ(shot.at(1160, 950), kSideArea) << toString(shot.at(1160, 950));
    EXPECT_EQ(shot.at(1150, 100), kBackground);
    EXPECT_EQ(shot.at(1160, 60), kBackground);
    EXPECT_EQ(shot.at(1160, 860), kBackground);
}

// A camera that did not open is said in one line of white text near the
// bottom of the game window; without that failure the scene has no text.
TEST_F(Scene, NoticeOnlyAfterTheCameraFailedToOpen) {
    struct Case {
        const char* name;
        bool cameraFailed;
        bool noticeShown;
    };
    const Case cases[] = {
        {"camera failed", true, true},
        {"camera never tried", false, false},
    };
    for (const Case& c : cases) {
        DuelApp app;
        app.cameraFailed = c.cameraFailed;
        render(app);
        Snapshot shot;
        const int lineTop = kGameHeight - 12 - 15;
        const int inLine = shot.count(kWhite, 0, lineTop, kGameWidth, lineTop + 13);
        EXPECT_EQ(inLine > 0, c.noticeShown) << c.name;
        EXPECT_EQ(shot.count(kWhite), inLine) << c.name << ": nothing white outside the line";
        EXPECT_EQ(shot.count(kBackground, 0, 0, kGameWidth, lineTop), kGameWidth * lineTop) << c.name;
    }
}

TEST_F(Scene, BlobColourFollowsPlayerAndHitFlag) {
    struct Case {
        const char* name;
        bool blueHit, redHit;
        Rgb blue, red;
    };
    const Case cases[] = {
        {"no hit", false, false, kBlue, kOrange},
        {"blue hit", true, false, kWhite, kOrange},
        {"red hit", false, true, kBlue, kWhite},
        {"both hit", true, true, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        DuelApp app;
        // Two blobs per player: the flag whitens all of that player's blobs.
        Access::blobs(blue(app)) = {rectBlob(50, 50, 50, 30), rectBlob(20, 150, 30, 30)};
        Access::blobs(red(app)) = {rectBlob(200, 50, 40, 40), rectBlob(250, 150, 30, 40)};
        Access::hit(blue(app)) = c.blueHit;
        Access::hit(red(app)) = c.redHit;
        render(app);
        Snapshot shot;
        struct Spot {
            float cx, cy;
            Rgb want;
        };
        const Spot spots[] = {
            {75, 65, c.blue},
            {35, 165, c.blue},
            {220, 70, c.red},
            {265, 170, c.red},
        };
        for (const Spot& s : spots) {
            const Rgb seen = shot.at(win(s.cx), win(s.cy));
            EXPECT_EQ(seen, s.want) << c.name << " at camera (" << s.cx << "," << s.cy << "): " << toString(seen);
        }
    }
}

TEST_F(Scene, BlobsAreMagnifiedFromCameraPixels) {
    // Camera rectangle 50..100 x 50..80 covers window pixels 160..319 x 160..255.
    DuelApp app;
    Access::blobs(blue(app)) = {rectBlob(50, 50, 50, 30)};
    render(app);
    Snapshot shot;
    struct Probe {
        int x, y;
        Rgb want;
    };
    const Probe probes[] = {
        {161, 161, kBlue},       {318, 161, kBlue},       {161, 254, kBlue},       {318, 254, kBlue},
        {157, 200, kBackground}, {322, 200, kBackground}, {240, 157, kBackground}, {240, 258, kBackground},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(shot.at(p.x, p.y), p.want) << "(" << p.x << "," << p.y << "): " << toString(shot.at(p.x, p.y));
    }
    EXPECT_NEAR(shot.count(kBlue), 160 * 96, 160 + 96) << "filled area off the 3.2x magnified rectangle";
}

TEST_F(Scene, RedBlobsCoverBlueOnes) {
    DuelApp app;
    Access::blobs(blue(app)) = {rectBlob(20, 20, 40, 40)};
    Access::blobs(red(app)) = {rectBlob(40, 40, 40, 40)};
    render(app);
    Snapshot shot;
    EXPECT_EQ(shot.at(win(50), win(50)), kOrange) << "overlap";
    EXPECT_EQ(shot.at(win(30), win(30)), kBlue) << "blue only";
    EXPECT_EQ(shot.at(win(70), win(70)), kOrange) << "red only";
}

TEST_F(Scene, SelfCrossingBlobOutlineLeavesDoublyEnclosedPartEmpty) {
    // A path around the camera square 100..140 twice and then a square
    // 150..170 once: the first encloses everything twice (empty), the second
    // once (filled).
    DuelApp app;
    Blob b;
    const float path[][2] = {{100, 100}, {100, 140}, {140, 140}, {140, 100}, {100, 100}, {100, 140}, {140, 140},
                             {140, 100}, {100, 100}, {150, 100}, {150, 120}, {170, 120}, {170, 100}};
    for (const auto& p : path) b.points.push_back(Point{p[0], p[1], 0});
    b.pointCount = static_cast<int>(b.points.size());
    Access::blobs(red(app)) = {b};
    render(app);
    Snapshot shot;
    EXPECT_EQ(shot.at(win(120), win(120)), kBackground) << toString(shot.at(win(120), win(120)));
    EXPECT_EQ(shot.at(win(160), win(110)), kOrange) << toString(shot.at(win(160), win(110)));
}

TEST_F(Scene, AimAndShotSegmentsOverTheBlobs) {
    // Red player: aim at camera (100, 100) pointing down (+y), shot at
    // (200, 100) heading right. Blue player: aim at (300, 200) pointing
    // left, shot at (150, 200) heading up. A red blob lies under the red aim.
    DuelApp app;
    Access::blobs(red(app)) = {rectBlob(80, 90, 40, 40)};
    Access::aim(red(app)) = Point{100, 100, float(M_PI / 2)};
    Access::shot(red(app)) = Point{200, 100, 0.0f};
    Access::aim(blue(app)) = Point{300, 200, float(M_PI)};
    Access::shot(blue(app)) = Point{150, 200, float(-M_PI / 2)};
    render(app);
    Snapshot shot;

    struct Segment {
        const char* name;
        Rgb colour;
        bool vertical;
        int along0, along1;  // window pixels covered along the segment
        int across;          // window coordinate of the segment's line
        int widthPixels;
    };
    const Segment segments[] = {
        // 20 camera pixels = 64 window pixels; 15 = 48.
        {"red aim, down from (320,320)", kGreen, true, 320, 384, 320, 1},
        {"red shot, right from (640,320)", kRed, false, 640, 688, 320, 2},
        {"blue aim, left from (960,640)", kGreen, false, 896, 960, 640, 1},
        {"blue shot, up from (480,640)", kRed, true, 592, 640, 480, 2},
    };
    for (const Segment& s : segments) {
        const int mid = (s.along0 + s.along1) / 2;
        const int before = s.along0 - 6, after = s.along1 + 6;
        auto across = [&](int at) {
            return s.vertical ? shot.count(s.colour, s.across - 5, at, s.across + 6, at + 1)
                              : shot.count(s.colour, at, s.across - 5, at + 1, s.across + 6);
        };
        EXPECT_EQ(across(s.along0 + 3), s.widthPixels) << s.name << " near its start";
        EXPECT_EQ(across(mid), s.widthPixels) << s.name << " in the middle";
        EXPECT_EQ(across(s.along1 - 3), s.widthPixels) << s.name << " near its end";
        EXPECT_EQ(across(before), 0) << s.name << " before its start";
        EXPECT_EQ(across(after), 0) << s.name << " past its end";
    }
}

TEST_F(Scene, BluePlayersMarksCoverRedPlayers) {
    // The red shot runs right along camera y 150 from x 150; the blue aim runs
    // down camera x 156.96875 (window 502.3) across it.
    DuelApp app;
    Access::aim(red(app)) = Point{10, 10, 1.0f};
    Access::shot(red(app)) = Point{150, 150, 0.0f};
    Access::aim(blue(app)) = Point{156.96875f, 140, float(M_PI / 2)};
    Access::shot(blue(app)) = Point{300, 10, 1.0f};
    render(app);
    Snapshot shot;
    EXPECT_EQ(shot.at(502, 479), kGreen) << toString(shot.at(502, 479));
    EXPECT_EQ(shot.at(502, 480), kGreen) << toString(shot.at(502, 480));
    EXPECT_EQ(shot.at(510, 480), kRed) << "the red shot is there beside the crossing";
}

TEST_F(Scene, NoAimHidesBothOfThatPlayersSegments) {
    struct Case {
        const char* name;
        Point aim;
        bool marksShown;
    };
    const Case cases[] = {
        {"a real aim", {100, 100, 1.0f}, true},
        {"aim at the origin with no direction", {0, 0, 0}, false},
        {"only x is 0", {0, 100, 1.0f}, false},
        {"only y is 0", {100, 0, 1.0f}, false},
        {"only the direction is 0", {100, 100, 0}, false},
    };
    for (bool redPlayer : {true, false}) {
        for (const Case& c : cases) {
            DuelApp app;
            const Point shotPos{150, 120, 2.0f};
            Player& player = redPlayer ? red(app) : blue(app);
            Access::aim(player) = c.aim;
            Access::shot(player) = shotPos;
            render(app);
            Snapshot shot;
            const int green = shot.count(kGreen), red = shot.count(kRed);
            const std::string name = std::string(redPlayer ? "red: " : "blue: ") + c.name;
            if (c.marksShown) {
                // A width-1 segment 64 pixels long at 1 radian lights about
                // 54 pixels; the width-2 shot at 2 radians about 87.
                EXPECT_GE(green, 45) << name;
                EXPECT_GE(red, 70) << name;
            } else {
                EXPECT_EQ(green, 0) << name;
                EXPECT_EQ(red, 0) << name;
            }
        }
    }
}

}  // namespace
