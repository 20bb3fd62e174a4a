// The calibration view's reasoning without a window: a rule's limits as
// text, the hover verdict and its key advice, the eyedropper's widening, the
// panel's text; and the game with the view on: Tab, kept short outlines and
// unchanged per-frame results.

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "src/Calibration.h"
#include "src/CalibrationView.h"

using namespace camduel::frame;
using namespace camduel::platform;
using namespace camduel::vision;
using namespace camduel;

using namespace calibration;
using colour_rule::ColourRule;

namespace {

// Every ordered comparison with NaN is false, so a bound made from it lets no value through.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// One player's six adjustments to the rule's starting bounds: 0 to 2 move the upper bounds of R, G
// and B, 3 to 5 the lower ones. Wrapping the array in a struct lets rows copy it and leave it out
// as {}.
struct Offsets {
    float v[6] = {0, 0, 0, 0, 0, 0};
};
// The set is taken by value and returned, so calls can be nested to move several bounds: with(3,
// 100, with(0, 100)).
Offsets with(int k, float value, Offsets o = {}) {
    o.v[k] = value;
    return o;
}

// The rule compares strictly, while the text gives the byte values that pass: R > 70 reads as 71
// <= R. A bound that shuts out no byte is left out, unless the channel's lower bound is shown,
// which brings an upper limit with it.
TEST(CalibrationText, RuleLimitsInChannelTerms) {
    struct Case {
        const char* name;
        bool red;
        Offsets offsets;
        const char* want;
    };
    Offsets open;  // red: every bound outside 0..255
    // Added to the starting bounds these give G < 260, B < 260 and R > -5.
    open.v[1] = 155;
    open.v[2] = 250;
    open.v[3] = -75;
    // The rows sit on both sides of each edge. For red, 70 + 185 = 255 leaves no R above it, while
    // 70 + 180 = 250 leaves 251 to 255. For blue, 55 - 55 = 0 still shuts out B = 0, and one step
    // further, at -5, the lower limit disappears from the text.
    const Case cases[] = {
        {"red at start", true, {}, "71 <= R <= 255, G <= 104, B <= 9"},
        {"blue at start", false, {}, "R <= 44, G <= 134, 56 <= B <= 255"},
        {"red B < 0", true, with(2, -10), "nothing passes"},
        {"red R > 255", true, with(3, 185), "nothing passes"},
        {"red R > 250", true, with(3, 180), "251 <= R <= 255, G <= 104, B <= 9"},
        {"red NaN offset", true, with(0, kNaN), "nothing passes"},
        {"red all bounds outside the bytes", true, open, "everything passes"},
        {"blue B > 0 still excludes 0", false, with(5, -55), "R <= 44, G <= 134, 1 <= B <= 255"},
        {"blue B > -5 excludes nothing", false, with(5, -60), "R <= 44, G <= 134"},
        {"blue upper B below 255", false, with(2, -40), "R <= 44, G <= 134, 56 <= B <= 244"},
        {"red infinite upper R", true, with(0, kInf), "71 <= R <= 255, G <= 104, B <= 9"},
    };
    for (const Case& c : cases) {
        const ColourRule rule(c.red ? colour_rule::redBase : colour_rule::blueBase, c.offsets.v);
        EXPECT_EQ(limitsText(rule), c.want) << c.name;
    }
}

// The verdict names the first failing comparison and the key that fixes it;
// pressing that key that many times on the game really makes it hold, and
// one press fewer does not.
TEST(CalibrationHover, FirstFailingComparisonAndItsKey) {
    // failing is the index of the offset whose comparison fails, or -1 when the pixel passes.
    // presses is -1 when no number of key presses helps, and a null text skips the wording check.
    struct Case {
        const char* name;
        bool red;
        Offsets offsets;
        int r, g, b;
        int failing;
        char key;
        long presses;
        const char* text;
    };
    // Comparisons are tried in offset order, so the upper bounds come before the lower ones: R=0,
    // G=255 is reported for G. The press count allows for the strict comparison: G=120 against 105
    // needs four steps of 5, because three reach 120 and 120 < 120 is false. At -1e12 neighbouring
    // floats are 65536 apart, so adding 5 changes nothing.
    const Case cases[] = {
        {"red passes", true, {}, 71, 104, 9, -1, 0, 0, "passes"},
        {"red R exactly at the lower bound", true, {}, 70, 104, 9, 3, 'r', 1, "R=70 fails R > 70: 'r' x1"},
        {"red G above", true, {}, 200, 120, 0, 1, '2', 4, "G=120 fails G < 105: '2' x4"},
        {"red B exactly at the upper bound", true, {}, 200, 104, 10, 2, '3', 1, "B=10 fails B < 10: '3' x1"},
        {"red fails G before R", true, {}, 0, 255, 255, 1, '2', 31, "G=255 fails G < 105: '2' x31"},
        {"blue B at the lower bound", false, {}, 44, 134, 55, 5, 'n', 1, "B=55 fails B > 55: 'n' x1"},
        {"blue R far above", false, {}, 200, 40, 200, 0, 'a', 32, "R=200 fails R < 45: 'a' x32"},
        {"blue moved R bounds", false, with(3, 100, with(0, 100)), 60, 40, 200, 3, 'v', 2, "R=60 fails R > 65: 'v' x2"},
        {"red NaN offset", true, with(0, kNaN), 100, 50, 0, 0, '1', -1, "R=100 fails R < nan: no key fixes it"},
        {"red offset too far to walk back", true, with(0, -1e12f), 100, 50, 0, 0, '1', -1, nullptr},
    };
    for (const Case& c : cases) {
        const RuleKeys keys = c.red ? redKeys() : blueKeys();
        const Verdict v = judgePixel(keys, c.offsets.v, c.r, c.g, c.b);
        EXPECT_EQ(v.failing, c.failing) << c.name;
        if (c.text) {
            EXPECT_EQ(verdictText(v), c.text) << c.name;
        }
        // A passing pixel has no key to check.
        if (c.failing < 0) continue;
        EXPECT_EQ(v.key, c.key) << c.name;
        EXPECT_EQ(v.presses, c.presses) << c.name;
        // Nothing can be pressed for the rows that no key fixes.
        if (c.presses <= 0) continue;

        DuelApp app;  // setup is not needed for the keys
        float* offsets = c.red ? app.redAdj : app.bluAdj;
        // The game starts from the row's offsets, so the presses are counted from the same state
        // the verdict was given for.
        for (int k = 0; k < 6; ++k) offsets[k] = c.offsets.v[k];
        // Adjust keys write to the console; the capture keeps those lines out of the test's
        // output.
        testing::internal::CaptureStdout();
        for (long i = 0; i + 1 < c.presses; ++i) app.keyPressed(c.key);
        // Six offsets share three channels, so the failing index is turned into a channel to
        // choose which of r, g and b to test.
        const int channel = colour_rule::channelOf(c.failing);
        const int value = channel == 0 ? c.r : channel == 1 ? c.g : c.b;
        // Only the reported comparison is tested, not the whole rule, since the pixel may fail
        // others too, as in the row where red fails both G and R.
        EXPECT_FALSE(ColourRule(keys.base, offsets).holds(c.failing, value)) << c.name << ": one press fewer";
        app.keyPressed(c.key);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ColourRule(keys.base, offsets).holds(c.failing, value)) << c.name << ": after the presses";
    }
}

TEST(CalibrationEyedropper, WidensOnlyExcludingBoundsBySmallestSteps) {
    struct Px {
        unsigned char r, g, b;
    };
    struct Case {
        const char* name;
        bool red;
        Offsets offsets;
        std::vector<Px> pixels;
        Offsets want;
        bool changed[6];
    };
    Offsets redWidened;  // R > 55, G < 115, B < 15
    redWidened.v[1] = 10;
    redWidened.v[2] = 5;
    redWidened.v[3] = -15;
    Offsets blueWidened;  // R < 65, B > 40
    blueWidened.v[0] = 20;
    blueWidened.v[5] = -15;
    // Each bound moves in steps of 5 until the most extreme pixel passes. In the first row R=60
    // needs R > 55, as two steps stop at R > 60, which still fails; G=110 needs 115 and B=12 needs
    // 15. Widening does not pull a bound back in, so the blue offset of 500 stays, and without
    // pixels nothing moves.
    const Case cases[] = {
        {"red: three bounds move", true, {}, {{60, 100, 5}, {80, 110, 12}, {100, 90, 0}}, redWidened,
         {false, true, true, true, false, false}},
        {"red: pixels already pass", true, {}, {{71, 104, 9}, {255, 0, 0}}, {}, {false, false, false, false, false, false}},
        {"red: exactly at the lower R bound", true, {}, {{70, 50, 0}}, with(3, -5), {false, false, false, true, false, false}},
        {"blue: two bounds move", false, {}, {{60, 100, 41}, {10, 10, 200}}, blueWidened,
         {true, false, false, false, false, true}},
        {"blue: bound far outside the bytes stays", false, with(2, 500), {{10, 10, 255}}, with(2, 500),
         {false, false, false, false, false, false}},
        {"red: no pixels", true, {}, {}, {}, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        const int* base = c.red ? colour_rule::redBase : colour_rule::blueBase;
        // Px is three bytes in r, g, b order, so the vector can be read as packed RGB; the count
        // passed is in pixels, not bytes.
        const Widening w = widenToPass(base, c.offsets.v,
                                       reinterpret_cast<const unsigned char*>(c.pixels.data()), c.pixels.size());
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(w.offsets[k], c.want.v[k]) << c.name << " offset " << k;
            EXPECT_EQ(w.changed[k], c.changed[k]) << c.name << " changed " << k;
        }
        const ColourRule after(base, w.offsets);
        for (const Px& p : c.pixels) EXPECT_TRUE(after.passes(p.r, p.g, p.b)) << c.name;
        // The smallest steps: moving any changed bound back one step lets some pixel fail.
        for (int k = 0; k < 6; ++k) {
            if (!w.changed[k]) continue;
            Offsets back;
            for (int i = 0; i < 6; ++i) back.v[i] = w.offsets[i];
            // Upper bounds widen upwards and lower ones downwards, so a step back has the opposite
            // sign for each kind.
            back.v[k] += colour_rule::isUpper(k) ? -5.0f : 5.0f;
            const ColourRule less(base, back.v);
            bool someFail = false;
            for (const Px& p : c.pixels) someFail |= !less.passes(p.r, p.g, p.b);
            EXPECT_TRUE(someFail) << c.name << ": offset " << k << " moved further than needed";
        }
    }
}

// Stepping by 5 can't bring these offsets to a passing value: NaN and minus infinity stay what
// they are, and -1e12 rounds back to itself. A search that just repeats the step would not end, so
// both functions have to notice this and give up.
TEST(CalibrationEyedropper, UnfixableOffsetsAreLeftAndNothingHangs) {
    const unsigned char pixel[3] = {100, 50, 0};
    struct Case {
        const char* name;
        float value;
    };
    const Case cases[] = {{"NaN", kNaN}, {"minus infinity", -kInf}, {"beyond float steps", -1e12f}};
    for (const Case& c : cases) {
        const Offsets o = with(0, c.value);
        const Widening w = widenToPass(colour_rule::redBase, o.v, pixel, 1);
        EXPECT_FALSE(w.changed[0]) << c.name;
        EXPECT_FALSE(w.anyChanged()) << c.name << ": the other bounds already let the pixel through";
        // The hover advice must agree with the eyedropper that this bound can't be fixed; -1 is
        // what the verdict shows as no key.
        EXPECT_EQ(pressesToHold(colour_rule::redBase, o.v, 0, 100), -1) << c.name;
    }
}

TEST(CalibrationPanel, TextShowsRulesResultsCameraAndHover) {
    // The same offsets as the widened red rule above: G < 115, B < 15 and R > 55.
    float red[6] = {0, 10, 5, -15, 0, 0};
    float blue[6] = {0, 0, 0, 0, 0, 0};
    PanelInput in;
    in.redOffsets = red;
    in.blueOffsets = blue;
    // In order: mask pixels, blobs and the points of the longest outline, which the panel sets
    // against 250.
    in.red = PlayerStats{1234, 3, 310};
    in.blue = PlayerStats{0, 0, 0};
    in.camera = CameraFacts{"/dev/video0", 640, 480, 30.0};
    in.displayPassesPerSecond = 59.5;
    in.hovering = true;
    in.hoverX = 12;
    in.hoverY = 34;
    in.hoverR = 200;
    in.hoverG = 120;
    in.hoverB = 0;
    const PanelText t = panelText(in);
    ASSERT_EQ(t.red.size(), 4u);
    ASSERT_EQ(t.blue.size(), 4u);
    ASSERT_EQ(t.common.size(), 2u);
    EXPECT_EQ(t.red[0], "red: 56 <= R <= 255, G <= 114, B <= 14");
    EXPECT_EQ(t.red[1], "offsets 1-6 up, q-y down: 0 10 5 -15 0 0");
    EXPECT_EQ(t.red[2], "mask 1234 px, 3 blobs, longest 310/250 pts");
    // The hovered pixel is judged by both rules, each with its own offsets. Red's G bound is
    // already at 115, so two presses are enough, the first reaching just 120; blue's R bound is
    // still at 45 and needs 32 to get from there past 200.
    EXPECT_EQ(t.red[3], "pixel G=120 fails G < 115: '2' x2");
    EXPECT_EQ(t.blue[0], "blue: R <= 44, G <= 134, 56 <= B <= 255");
    EXPECT_EQ(t.blue[1], "offsets a-h up, z-n down: 0 0 0 0 0 0");
    EXPECT_EQ(t.blue[3], "pixel R=200 fails R < 45: 'a' x32");
    EXPECT_EQ(t.common[0], "camera /dev/video0 640x480 30.0 fps, display 59.5 passes/s");
    // Searching backwards from position 0 can match at the very start alone, so this checks how
    // the line begins and leaves the rest of its wording free.
    EXPECT_EQ(t.common[1].rfind("pixel (12, 34): R 200 G 120 B 0", 0), 0u) << t.common[1];

    // The hover position and colour stay filled in, which shows that the flag alone decides
    // whether a pixel is judged. A default CameraFacts stands for no camera.
    in.hovering = false;
    in.camera = CameraFacts{};
    const PanelText idle = panelText(in);
    EXPECT_EQ(idle.red[3], "pixel: -");
    EXPECT_EQ(idle.common[0], "camera none 0x0 0.0 fps, display 59.5 passes/s");
}

// A red wedge big enough to aim with, a small red square the aim step drops
// and a blue box, on a background neither rule passes.
Picture calibrationPicture() {
    Picture p;
    p.fill({90, 140, 90});
    // The border of a 90x60 box is 296 pixels long and that of a 20x20 box 76, so the two red
    // shapes fall on either side of the 250 points used below.
    p.box(30, 50, 90, 60, kRed);
    p.box(150, 30, 20, 20, kRed);
    p.box(200, 100, 80, 70, kBlue);
    return p;
}

using CalibrationGame = GameTest;

TEST_F(CalibrationGame, TabTogglesTheViewSilentlyAndKeepsDroppedOutlinesOnlyWhileOn) {
    // The capture spans both Tab presses and both frames, so output from switching on, switching
    // off or the frames in between would fail the test.
    testing::internal::CaptureStdout();
    app->keyPressed('\t');
    EXPECT_TRUE(app->calibrating);
    deliver(calibrationPicture());
    ASSERT_EQ(app->redFinder.blobs.size(), 1u);
    ASSERT_EQ(app->redDropped.size(), 1u) << "the small square's outline is kept for the view";
    EXPECT_LT(app->redDropped[0].points.size(), 250u);
    EXPECT_TRUE(app->blueDropped.empty());
    app->keyPressed('\t');
    EXPECT_FALSE(app->calibrating);
    // The same picture again, now with the view off: the list must still hold the one outline from
    // the earlier frame, neither cleared nor added to.
    deliver(calibrationPicture());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "Tab prints nothing";
    EXPECT_EQ(app->redDropped.size(), 1u) << "with the view off findAim leaves the list alone";
    for (int k = 0; k < 6; ++k) EXPECT_EQ(app->redAdj[k], 0.0f);
}

TEST_F(CalibrationGame, MouseDoesNothingWithTheViewOff) {
    // A frame is delivered first so that there are pixels to pick from; otherwise the clicks could
    // do nothing merely for lack of a picture.
    deliver(calibrationPicture());
    testing::internal::CaptureStdout();
    app->mouseMoved(100, 170);
    // Both buttons are tried, and both players' offsets are checked afterwards, so a pick for
    // either one would be noticed.
    app->mousePressed(100, 170, 0);
    app->mousePressed(100, 170, 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(app->hovering);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(app->redAdj[k], 0.0f);
        EXPECT_EQ(app->bluAdj[k], 0.0f);
    }
}

}  // namespace
