// Colour rules, masks, grey images and the no-new-frame pass.

#include <cmath>
#include <cstring>

#include "GameFixture.h"
#include "frame/DrawState.h"

using namespace camduel::frame;
using namespace camduel::platform;
using namespace camduel::vision;
using namespace camduel;

namespace {

// Sends small synthetic pictures through DuelApp's update and checks how the colour rules turn
// them into masks, grey images, blobs and aims. Each player's rule is a set of limits shifted by
// six offsets, which the tests write directly or move with keys. The fixture keeps one app for a
// whole test, so loops over cases must clear the offsets before each picture. Later tests compare
// state before and after further passes, byte for byte, to show what a pass may change.
struct Offset {
    bool red;  // redAdj when true, bluAdj otherwise
    int index;
    float value;
};

// One row of the boundary table: offsets not listed stay at zero, and the colour is expected to be
// in either mask, both or neither.
struct RuleCase {
    const char* name;
    std::vector<Offset> offsets;
    Rgb colour;
    bool inRed;
    bool inBlue;
};

// A mask stores three equal bytes per pixel, row by row, so pixel (17, 11) starts at 3 * (320 * 11
// + 17) = 10611. The position is not range-checked, so callers must stay inside 320x240. Unequal
// bytes fail the test, but the first byte still gives the answer.
bool maskSet(const unsigned char* mask, int x, int y) {
    const unsigned char* p = mask + 3 * (DuelApp::frameWidth * y + x);
    EXPECT_TRUE((p[0] == 0 || p[0] == 255) && p[0] == p[1] && p[1] == p[2]) << "mask pixel is not 0 or 255 in all bytes";
    return p[0] == 255;
}

}  // namespace

using SegmentationTest = GameTest;

// The limits are strict. Red needs R above 70 and below 260, G below 105 and B below 10; blue
// needs R below 45, G below 135 and B above 55. The pair of moved offsets lets (72, 50, 57) into
// both masks: red's B limit becomes 60 and blue's R limit 75.
TEST_F(SegmentationTest, ColourRuleBoundaries) {
    const RuleCase cases[] = {
        {"red: lowest red passes", {}, {71, 104, 9}, true, false},
        {"red: R 70 fails", {}, {70, 104, 9}, false, false},
        {"red: G 105 fails", {}, {71, 105, 9}, false, false},
        {"red: B 10 fails", {}, {71, 104, 10}, false, false},
        {"red: full red passes", {}, {255, 0, 0}, true, false},
        {"blue: highest R/G, lowest B passes", {}, {44, 134, 56}, false, true},
        {"blue: R 45 fails", {}, {45, 134, 56}, false, false},
        {"blue: G 135 fails", {}, {44, 135, 56}, false, false},
        {"blue: B 55 fails", {}, {44, 134, 55}, false, false},
        {"blue: full blue passes", {}, {0, 0, 255}, false, true},
        {"black is neither", {}, {0, 0, 0}, false, false},
        {"moved offsets: one pixel in both masks", {{true, 2, 50}, {false, 0, 30}}, {72, 50, 57}, true, true},
        {"red upper R limit lowered to 255", {{true, 0, -5}}, {255, 0, 0}, false, false},
        {"red upper R limit lowered, 254 passes", {{true, 0, -5}}, {254, 0, 0}, true, false},
        {"red lower R limit raised to 255: nothing passes", {{true, 3, 185}}, {255, 0, 0}, false, false},
        {"blue lower B limit raised by 5", {{false, 5, 5}}, {0, 0, 60}, false, false},
        {"blue lower B limit raised by 5, 61 passes", {{false, 5, 5}}, {0, 0, 61}, false, true},
        {"NaN lower limit: its comparison never holds", {{true, 3, std::nanf("")}}, {200, 30, 0}, false, false},
        {"NaN upper limit: its comparison never holds", {{false, 2, std::nanf("")}}, {0, 0, 255}, false, false},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The app is shared by all rows, so offsets left from the previous row, NaN included, have
        // to be cleared first.
        for (int i = 0; i < 6; ++i) app->redAdj[i] = app->bluAdj[i] = 0.0f;
        for (const Offset& o : c.offsets) (o.red ? app->redAdj : app->bluAdj)[o.index] = o.value;

        // The test colour on one pixel and on a neighbour-free spot, so the
        // rest of the frame (black) stays out of both masks.
        Picture picture;
        // The second pixel lies near the far corner, so a wrong row length or a loop that ends
        // early would show there even if the first one is right.
        picture.pixel(17, 11, c.colour).pixel(300, 230, c.colour);
        deliver(picture);

        for (auto [x, y] : {std::pair{17, 11}, std::pair{300, 230}}) {
            EXPECT_EQ(maskSet(app->redMaskPixels.get(), x, y), c.inRed);
            EXPECT_EQ(maskSet(app->blueMaskPixels.get(), x, y), c.inBlue);
        }
        // The right-hand neighbour is black, which neither rule accepts, so a mask written one
        // pixel off or smeared sideways fails here.
        EXPECT_FALSE(maskSet(app->redMaskPixels.get(), 18, 11));
        EXPECT_FALSE(maskSet(app->blueMaskPixels.get(), 18, 11));
    }
}

TEST_F(SegmentationTest, GreyImagesCopyTheMasks) {
    Picture picture;
    // The grey box belongs to nobody: its R of 60 is too low for the red rule and too high for the
    // blue one.
    picture.box(20, 20, 80, 60, kRed).box(150, 100, 50, 90, kBlue).box(120, 30, 10, 10, {60, 60, 60});
    deliver(picture);

    const cv::Mat& red = app->redGrayImg.getCvImage();
    const cv::Mat& blue = app->blueGrayImg.getCvImage();
    // The loop reads the images with at<uchar>, which is valid only for one byte per pixel, so a
    // wrong type has to stop the test first.
    ASSERT_EQ(red.type(), CV_8UC1);
    int redCount = 0, blueCount = 0;
    for (int y = 0; y < DuelApp::frameHeight; ++y) {
        for (int x = 0; x < DuelApp::frameWidth; ++x) {
            const uchar r = red.at<uchar>(y, x), b = blue.at<uchar>(y, x);
            // ASSERT ends the test at the first bad pixel; EXPECT could report up to 76800
            // failures.
            ASSERT_TRUE(r == 0 || r == 255);
            ASSERT_TRUE(b == 0 || b == 255);
            ASSERT_EQ(r == 255, maskSet(app->redMaskPixels.get(), x, y));
            ASSERT_EQ(b == 255, maskSet(app->blueMaskPixels.get(), x, y));
            redCount += r == 255;
            blueCount += b == 255;
        }
    }
    // A filled box covers exactly width times height pixels, so red must count 4800 and blue 4500,
    // with no pixel gained or lost.
    EXPECT_EQ(redCount, 80 * 60);
    EXPECT_EQ(blueCount, 50 * 90);
    // One blob each also shows that the grey box produced none.
    ASSERT_EQ(app->redFinder.blobs.size(), 1u);
    ASSERT_EQ(app->blueFinder.blobs.size(), 1u);
}

// Offsets that make a rule impossible leave that player without blobs or aim,
// while the other player is unaffected.
TEST_F(SegmentationTest, ImpossibleRuleGivesNoAim) {
    struct Case {
        const char* name;
        // Two presses of e take the red rule's blue limit from 10 to 0, and no byte is below 0.
        // The 37 presses of 4 lift its red limit from 70 to 255, and no byte is above 255.
        std::vector<int> keys;
    } cases[] = {
        {"upper blue limit of the red rule below 0", {'e', 'e'}},
        {"lower red limit of the red rule at 255 (37 presses of 4)", std::vector<int>(37, '4')},
    };
    Picture picture;
    picture.box(40, 40, 70, 90, kRed).box(200, 60, 60, 100, kBlue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 6; ++i) app->redAdj[i] = app->bluAdj[i] = 0.0f;
        deliver(picture);
        // The aim has to be non-zero first; otherwise the zeros checked below could simply be left
        // over from setup or from the case before.
        ASSERT_NE(app->redAim.x, 0.0f) << "the red object is visible with default offsets";

        // The captured lines are discarded, to keep up to 37 offset lines out of the test log.
        testing::internal::CaptureStdout();
        for (int key : c.keys) app->keyPressed(key);
        testing::internal::GetCapturedStdout();
        deliver(picture);

        EXPECT_TRUE(app->redFinder.blobs.empty());
        EXPECT_EQ(app->redAim.x, 0.0f);
        EXPECT_EQ(app->redAim.y, 0.0f);
        EXPECT_EQ(app->redAim.z, 0.0f);
        // The same picture must still give blue its blob and aim, so red's offsets do not reach
        // into blue's rule.
        EXPECT_EQ(app->blueFinder.blobs.size(), 1u);
        EXPECT_NE(app->blueAim.x, 0.0f);
    }
}

TEST_F(SegmentationTest, PassWithoutNewFrameChangesOnlyTheBackground) {
    Picture picture;
    picture.box(40, 40, 70, 90, kRed).box(120, 60, 60, 100, kBlue);
    deliver(picture);
    deliver(picture);

    // Copied byte by byte, because the app's buffer may be rewritten in place by a later update.
    const std::vector<unsigned char> redMask(app->redMaskPixels.get(), app->redMaskPixels.get() + DuelApp::maskBytes);
    const size_t redBlobs = app->redFinder.blobs.size(), blueBlobs = app->blueFinder.blobs.size();
    const Point redAim = app->redAim, blueAim = app->blueAim, redShot = app->redShot, blueShot = app->blueShot;
    const int countdown = app->shotCountdown;
    const bool redHit = app->redHit, blueHit = app->blueHit;
    // One outline point is enough to notice repeated smoothing, which would shift it.
    const float firstPointX = app->redFinder.blobs.at(0).points.at(0).x;

    // A colour that update does not use, so the grey of 100 found afterwards must come from the
    // passes themselves.
    setBackgroundColor(1, 2, 3);
    for (int pass = 0; pass < 3; ++pass) {
        app->update();
        // Nothing was queued since the last deliver, so each of these passes runs without a frame.
        EXPECT_FALSE(app->grabber.hasNewFrame());
    }

    const BackgroundColor bg = getBackgroundColor();
    EXPECT_FLOAT_EQ(bg.r, 100.0f / 255.0f);
    EXPECT_FLOAT_EQ(bg.g, 100.0f / 255.0f);
    EXPECT_FLOAT_EQ(bg.b, 100.0f / 255.0f);
    EXPECT_EQ(std::memcmp(redMask.data(), app->redMaskPixels.get(), redMask.size()), 0);
    EXPECT_EQ(app->redFinder.blobs.size(), redBlobs);
    EXPECT_EQ(app->blueFinder.blobs.size(), blueBlobs);
    EXPECT_EQ(app->redFinder.blobs.at(0).points.at(0).x, firstPointX) << "outlines must not be smoothed again";
    EXPECT_EQ(std::memcmp(&app->redAim, &redAim, sizeof(Point)), 0);
    EXPECT_EQ(std::memcmp(&app->blueAim, &blueAim, sizeof(Point)), 0);
    EXPECT_EQ(std::memcmp(&app->redShot, &redShot, sizeof(Point)), 0);
    EXPECT_EQ(std::memcmp(&app->blueShot, &blueShot, sizeof(Point)), 0);
    EXPECT_EQ(app->shotCountdown, countdown);
    EXPECT_EQ(app->redHit, redHit);
    EXPECT_EQ(app->blueHit, blueHit);
}

// Each new frame starts from the finder's fresh outlines: the same picture
// twice gives the very same smoothed outlines and aims.
TEST_F(SegmentationTest, SamePictureTwiceGivesTheSameOutlinesAndAims) {
    Picture picture;
    picture.polygon({{60, 40}, {120, 150}, {20, 170}}, kRed).box(180, 60, 70, 90, kBlue);
    deliver(picture);
    // The blobs are copied because the next deliver replaces the finder's own.
    const std::vector<Blob> red = app->redFinder.blobs, blue = app->blueFinder.blobs;
    const Point redAim = app->redAim, blueAim = app->blueAim;
    deliver(picture);
    for (auto [before, after] : {std::pair{&red, &app->redFinder.blobs}, std::pair{&blue, &app->blueFinder.blobs}}) {
        // Equal counts are required before the loop indexes both lists with the same b.
        ASSERT_EQ(before->size(), after->size());
        // Two empty lists would also match, and the loop would then check nothing.
        ASSERT_FALSE(before->empty());
        for (size_t b = 0; b < before->size(); ++b) {
            const std::vector<Point>& p = (*before)[b].points;
            const std::vector<Point>& q = (*after)[b].points;
            // memcmp below reads p.size() points from both arrays, so the lengths must agree
            // first.
            ASSERT_EQ(p.size(), q.size());
            EXPECT_EQ(std::memcmp(p.data(), q.data(), p.size() * sizeof(Point)), 0);
        }
    }
    // The aims must match exactly too, so no state carried over from the first frame may influence
    // the second.
    EXPECT_EQ(std::memcmp(&redAim, &app->redAim, sizeof(Point)), 0);
    EXPECT_EQ(std::memcmp(&blueAim, &app->blueAim, sizeof(Point)), 0);
}
