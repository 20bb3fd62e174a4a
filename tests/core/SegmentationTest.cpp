// Colour rules, masks, and what a frame's blobs and aims depend on.

#include <cmath>
#include <cstring>

#include "tests/core/GameFixture.h"

namespace {

// One changed limit of a colour rule, added to that limit's base value. Indices 0 to 2 move the
// upper limits of R, G and B, and 3 to 5 the lower limits in the same order.
struct Offset {
    bool red;  // redAdj when true, bluAdj otherwise
    int index;
    float value;
};

// The offsets start from zero in each case, so an empty list means the default rules. The two
// verdicts are independent: a colour may pass both rules, one or neither.
struct RuleCase {
    const char* name;
    std::vector<Offset> offsets;
    Colour colour;
    bool inRed;
    bool inBlue;
};

}  // namespace

using SegmentationTest = GameTest;

// The comparisons are strict, so a channel equal to its limit fails. By default red needs R > 70,
// G < 105 and B < 10, while blue needs R < 45, G < 135 and B > 55.
TEST_F(SegmentationTest, ColourRuleBoundaries) {
    // Worked example for the pixel in both masks: red's upper B limit becomes 10 + 50 = 60 and
    // blue's upper R limit 45 + 30 = 75. The colour (72, 50, 57) then has 70 < 72 < 75 and 55 < 57
    // < 60, so it meets both rules.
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
        Offsets redAdj{}, bluAdj{};
        // The conditional yields the chosen array itself, not a copy, so the assignment lands in
        // the offsets passed on below.
        for (const Offset& o : c.offsets) (o.red ? redAdj : bluAdj)[static_cast<size_t>(o.index)] = o.value;
        game.startWithOffsets(redAdj, bluAdj);

        // The test colour on one pixel and on a neighbour-free spot, so the
        // rest of the frame (black) stays out of both masks.
        Picture picture;
        picture.pixel(17, 11, c.colour).pixel(300, 230, c.colour);
        deliver(picture);

        for (auto [x, y] : {std::pair{17, 11}, std::pair{300, 230}}) {
            EXPECT_EQ(maskSet(game.red().mask(), x, y), c.inRed);
            EXPECT_EQ(maskSet(game.blue().mask(), x, y), c.inBlue);
        }
        // The pixel right beside the first test pixel stays black, which shows that a mask does
        // not spread past the pixel that passed.
        EXPECT_FALSE(maskSet(game.red().mask(), 18, 11));
        EXPECT_FALSE(maskSet(game.blue().mask(), 18, 11));
    }
}

// The grey box must appear in neither mask. Its R of 60 is too low for red (above 70) and too high
// for blue (below 45), although its G and B would satisfy blue.
TEST_F(SegmentationTest, MasksMarkExactlyThePassingPixels) {
    Picture picture;
    picture.box(20, 20, 80, 60, kRed).box(150, 100, 50, 90, kBlue).box(120, 30, 10, 10, {60, 60, 60});
    deliver(picture);

    int redCount = 0, blueCount = 0;
    for (int y = 0; y < DuelGame::frameHeight; ++y) {
        for (int x = 0; x < DuelGame::frameWidth; ++x) {
            const bool inRedBox = x >= 20 && x < 100 && y >= 20 && y < 80;
            const bool inBlueBox = x >= 150 && x < 200 && y >= 100 && y < 190;
            // ASSERT ends the test at the first wrong pixel, so a shifted box does not print
            // thousands of failures.
            ASSERT_EQ(maskSet(game.red().mask(), x, y), inRedBox) << x << "," << y;
            ASSERT_EQ(maskSet(game.blue().mask(), x, y), inBlueBox) << x << "," << y;
            redCount += inRedBox;
            blueCount += inBlueBox;
        }
    }
    // The counts add up the expected pixels, so they also prove that both boxes lie wholly inside
    // the frame: 80 * 60 = 4800 and 50 * 90 = 4500.
    EXPECT_EQ(redCount, 80 * 60);
    EXPECT_EQ(blueCount, 50 * 90);
    ASSERT_EQ(game.red().blobs().size(), 1u);
    ASSERT_EQ(game.blue().blobs().size(), 1u);
}

// Offsets that make a rule impossible leave that player without blobs or aim,
// while the other player is unaffected.
TEST_F(SegmentationTest, ImpossibleRuleGivesNoAim) {
    // Strict limits make the edge values enough. With steps of 5, 37 raises take red's lower R
    // limit from 70 to 255, and no byte is above 255. Two steps down take its upper B limit from
    // 10 to 0, and no byte is below 0.
    struct Case {
        const char* name;
        Actions adjusts;
    } cases[] = {
        {"upper blue limit of the red rule below 0", times(2, redDown(2))},
        {"lower red limit of the red rule at 255 (37 raises of offset 3)", times(37, redUp(3))},
    };
    Picture picture;
    picture.box(40, 40, 70, 90, kRed).box(200, 60, 60, 100, kBlue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The adjustments change the game itself, so each case goes back to zero offsets before it
        // adds its own.
        game.startWithOffsets(Offsets{}, Offsets{});
        deliver(picture);
        ASSERT_NE(game.red().aim().x, 0.0f) << "the red object is visible with default offsets";

        run(game, c.adjusts);
        deliver(picture);

        // The finder's list is checked as well as the kept one: a blob dropped later for its short
        // outline would empty only the kept list.
        EXPECT_TRUE(game.red().finder().blobs.empty());
        EXPECT_TRUE(game.red().blobs().empty());
        EXPECT_EQ(game.red().aim().x, 0.0f);
        EXPECT_EQ(game.red().aim().y, 0.0f);
        EXPECT_EQ(game.red().aim().z, 0.0f);
        EXPECT_EQ(game.blue().blobs().size(), 1u);
        EXPECT_NE(game.blue().aim().x, 0.0f);
    }
}

// Each new frame starts from the finder's fresh outlines: the same picture
// twice gives the very same smoothed outlines and aims.
TEST_F(SegmentationTest, SamePictureTwiceGivesTheSameOutlinesAndAims) {
    Picture picture;
    picture.polygon({{60, 40, 0}, {120, 150, 0}, {20, 170, 0}}, kRed).box(180, 60, 70, 90, kBlue);
    deliver(picture);
    // These must be copies, because the second delivery replaces the blobs and aims that the
    // accessors refer to.
    const std::vector<Blob> red = game.red().blobs(), blue = game.blue().blobs();
    const Point redAim = game.red().aim(), blueAim = game.blue().aim();
    deliver(picture);
    for (auto [before, after] : {std::pair{&red, &game.red().blobs()}, std::pair{&blue, &game.blue().blobs()}}) {
        ASSERT_EQ(before->size(), after->size());
        // Without this check two empty lists would agree and the loop below would compare nothing.
        ASSERT_FALSE(before->empty());
        for (size_t b = 0; b < before->size(); ++b) {
            const std::vector<Point>& p = (*before)[b].points;
            const std::vector<Point>& q = (*after)[b].points;
            ASSERT_EQ(p.size(), q.size());
            // Comparing bytes demands identical floats, with no tolerance for rounding.
            EXPECT_EQ(std::memcmp(p.data(), q.data(), p.size() * sizeof(Point)), 0);
        }
    }
    EXPECT_EQ(std::memcmp(&redAim, &game.red().aim(), sizeof(Point)), 0);
    EXPECT_EQ(std::memcmp(&blueAim, &game.blue().aim(), sizeof(Point)), 0);
}
