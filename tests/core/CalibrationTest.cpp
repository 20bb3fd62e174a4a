// The calibration view's reasoning without a window: a rule's limits as
// text, the hover verdict and the control it advises (in the front end's
// words), the eyedropper's widening, the panel's text; and the game with the
// view on: the toggle, kept short outlines, the reset and unchanged
// per-frame results.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Calibration.h"
#include "core/CalibrationPanel.h"
#include "core/OffsetsText.h"
#include "tests/core/GameFixture.h"
#include "tests/lib/EyedropperClicks.h"

using namespace calibration;
using colour_rule::ColourRule;

namespace {

// Each ordered comparison with NaN is false, so a limit with this offset holds for no byte, and
// adding steps to it changes nothing.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// One player's six offsets. The cases below show the order: 0 to 2 move the upper limits of R, G
// and B, 3 to 5 the lower limits of R, G and B. A positive offset therefore loosens a limit at 0
// to 2 but tightens one at 3 to 5.
struct Adj {
    float v[6] = {0, 0, 0, 0, 0, 0};
};
// Takes the starting set by value and returns the changed copy, so calls nest: with(0, 100,
// with(3, 100)) moves offsets 0 and 3 and leaves the others at 0. The index isn't checked, so k
// must stay within 0 to 5.
Adj with(int k, float value, Adj o = {}) {
    o.v[k] = value;
    return o;
}
// Passes the values on in index order; the game and the rule arithmetic must see the same limit
// under the same index.
core::Offsets asOffsets(const Adj& a) { return core::Offsets{a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5]}; }

PlayerId playerOf(bool red) { return red ? PlayerId::red : PlayerId::blue; }
const int* baseOf(bool red) { return red ? colour_rule::redBase : colour_rule::blueBase; }

// The control the tests' words name for a verdict, as the panel looks it up.
std::string controlFor(const PanelWords& words, bool red, const Verdict& v) {
    // A passing verdict carries -1 here. It has to leave before the lookup, where the cast to
    // size_t would turn -1 into a huge index.
    if (v.failing < 0) return "";
    // Both tables are indexed by player first and failing comparison second; the verdict's
    // direction only chooses between them.
    const auto& controls = v.raise ? words.raiseControl : words.lowerControl;
    return controls[static_cast<size_t>(indexOf(playerOf(red)))][static_cast<size_t>(v.failing)];
}

// The rule compares strictly while the text is inclusive, so R > 70 reads as 71 <= R and G < 105
// as G <= 104. A channel whose limits exclude no byte is left out of the line, and a rule that
// leaves some channel without a byte reads as "nothing passes".
TEST(CalibrationText, RuleLimitsInChannelTerms) {
    struct Case {
        const char* name;
        bool red;
        Adj offsets;
        const char* want;
    };
    Adj open;  // red: every bound outside 0..255
    // The moved limits become G < 260 (105 + 155), B < 260 (10 + 250) and R > -5 (70 - 75). Each
    // holds for every byte, so no channel is left to print.
    open.v[1] = 155;
    open.v[2] = 250;
    open.v[3] = -75;
    // The pairs sit on either side of an edge. Red's lower R limit moved by 180 gives R > 250 and
    // leaves 251 to 255, while 185 gives R > 255 and leaves no byte. Blue's lower B limit moved by
    // -55 gives B > 0, which still shuts out 0; moved by -60 it gives B > -5, and B vanishes from
    // the line.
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

// The verdict names the first failing comparison and which way its offset
// must move (the front end names the control: here the tests' key words);
// that many adjusts on the game really make it hold, and one fewer does not.
TEST(CalibrationHover, FirstFailingComparisonAndItsControl) {
    struct Case {
        const char* name;
        bool red;
        Adj offsets;
        int r, g, b;
        // Index of the first comparison that fails, in the order 0 to 5, or -1 when the pixel
        // passes.
        int failing;
        bool raise;
        // Number of single adjusts needed; 0 for a passing pixel, -1 when no number of adjusts
        // would make the comparison hold.
        long presses;
        // Null skips the check of the wording for that case; the verdict's numbers are still
        // compared.
        const char* text;
    };
    // One adjust moves an offset by 5 and the comparison is strict, so landing on the pixel's
    // value isn't enough. For G=120 against G < 105, three raises give 120 < 120, which still
    // fails, and the fourth gives 120 < 125. Upper limits are tested before lower ones: the pixel
    // 0, 255, 255 is reported for G at index 1, although its R also fails at index 3.
    const Case cases[] = {
        {"red passes", true, {}, 71, 104, 9, -1, false, 0, "passes"},
        {"red R exactly at the lower bound", true, {}, 70, 104, 9, 3, false, 1, "R=70 fails 71 <= R: 'r' x1"},
        {"red G above", true, {}, 200, 120, 0, 1, true, 4, "G=120 fails G <= 104: '2' x4"},
        {"red B exactly at the upper bound", true, {}, 200, 104, 10, 2, true, 1, "B=10 fails B <= 9: '3' x1"},
        {"red fails G before R", true, {}, 0, 255, 255, 1, true, 31, "G=255 fails G <= 104: '2' x31"},
        {"red upper B limit lets no byte through", true, with(2, -10), 200, 50, 0, 2, true, 1,
         "B=0 fails, no B passes: '3' x1"},
        {"blue B at the lower bound", false, {}, 44, 134, 55, 5, false, 1, "B=55 fails 56 <= B: 'n' x1"},
        {"blue R far above", false, {}, 200, 40, 200, 0, true, 32, "R=200 fails R <= 44: 'a' x32"},
        {"blue moved R bounds", false, with(3, 100, with(0, 100)), 60, 40, 200, 3, false, 2,
         "R=60 fails 66 <= R: 'v' x2"},
        {"red NaN offset", true, with(0, kNaN), 100, 50, 0, 0, true, -1, "R=100 fails, no R passes: no key fixes it"},
        {"red offset too far to walk back", true, with(0, -1e12f), 100, 50, 0, 0, true, -1, nullptr},
    };
    const PanelWords words = keyPanelWords();
    for (const Case& c : cases) {
        const Verdict v = judgePixel(baseOf(c.red), c.offsets.v, c.r, c.g, c.b);
        EXPECT_EQ(v.failing, c.failing) << c.name;
        if (c.text) {
            EXPECT_EQ(verdictText(v, controlFor(words, c.red, v)), c.text) << c.name;
        }
        // Direction and count mean nothing for a passing pixel, so they aren't compared and no
        // game is played.
        if (c.failing < 0) continue;
        EXPECT_EQ(v.raise, c.raise) << c.name;
        EXPECT_EQ(v.presses, c.presses) << c.name;
        // A count of -1 has no adjusts to replay; going on would ask for -2 of them below.
        if (c.presses <= 0) continue;

        // A new game for each case, so no offset carries over from the case before. Only the
        // player under test starts with moved offsets, the other one at 0.
        DuelGame game;
        const PlayerId id = playerOf(c.red);
        game.startWithOffsets(c.red ? asOffsets(c.offsets) : core::Offsets{},
                              c.red ? core::Offsets{} : asOffsets(c.offsets));
        // The action comes from the verdict itself, not from the expected values, so a wrong
        // direction would also show up as a comparison that never starts to hold.
        const Action adjust = v.raise ? raiseOffset(id, v.failing) : lowerOffset(id, v.failing);
        // Stops one adjust short, so that the same game can show the comparison failing first and
        // then holding after the last adjust.
        run(game, times(static_cast<int>(c.presses - 1), adjust));
        // Upper and lower limits of a channel share its value, so the comparison's index is
        // reduced to a channel, 0 to 2, to pick r, g or b.
        const int channel = colour_rule::channelOf(c.failing);
        const int value = channel == 0 ? c.r : channel == 1 ? c.g : c.b;
        EXPECT_FALSE(game.player(id).rule().holds(c.failing, value)) << c.name << ": one adjust fewer";
        run(game, {adjust});
        EXPECT_TRUE(game.player(id).rule().holds(c.failing, value)) << c.name << ": after the adjusts";
        // Asks only that this comparison is no longer the one reported, not that the pixel passes.
        // With 0, 255, 255 on red, mending G leaves B failing next.
        EXPECT_NE(judgePixel(baseOf(c.red), game.player(id).offsets().data(), c.r, c.g, c.b).failing, c.failing)
            << c.name << ": the comparison no longer fails";
    }
}

// The verdict names the failing limit exactly as the limits line writes it:
// over a grid of pixels and several offsets, its clause is part of the line,
// and a limit that lets no byte through goes with a line saying nothing passes.
TEST(CalibrationHover, VerdictQuotesTheLimitsLine) {
    struct Case {
        const char* name;
        bool red;
        Adj offsets;
    };
    const Case cases[] = {
        {"red at start", true, {}},
        {"blue at start", false, {}},
        {"red widened", true, with(1, 10, with(3, -15))},
        {"blue lower R limit raised", false, with(3, 100, with(0, 100))},
        {"red upper B limit at 0", true, with(2, -10)},
    };
    // Counts the verdicts looked at. The loop skips passing pixels, so without this count a judge
    // that passed everything would leave the test green.
    int failuresSeen = 0;
    for (const Case& c : cases) {
        const std::string limits = limitsText(ColourRule(baseOf(c.red), c.offsets.v));
        // Steps of 15 reach both ends, 0 and 255, giving 18 values a channel and 5832 pixels for
        // each case.
        for (int r = 0; r < 256; r += 15) {
            for (int g = 0; g < 256; g += 15) {
                for (int b = 0; b < 256; b += 15) {
                    // The control's words don't matter here, so a fixed key stands in. It must not
                    // contain ": ", because the first such pair marks the end of the clause.
                    const std::string text = verdictText(judgePixel(baseOf(c.red), c.offsets.v, r, g, b), "'k'");
                    if (text == "passes") continue;
                    ++failuresSeen;
                    const size_t start = text.find(" fails");
                    const size_t end = text.find(": ");
                    ASSERT_NE(start, std::string::npos) << text;
                    ASSERT_NE(end, std::string::npos) << text;
                    // The comma right after "fails" marks the wording for a limit that no byte
                    // meets, as in "B=0 fails, no B passes". It quotes no limit, so only the whole
                    // line can be compared.
                    if (text.compare(start, 7, " fails,") == 0) {
                        EXPECT_EQ(limits, "nothing passes") << c.name << ": " << text;
                        continue;
                    }
                    // A rule no pixel passes has no per-channel limits to quote.
                    if (limits == "nothing passes") continue;
                    // Cuts out what stands between " fails ", seven characters, and the colon:
                    // "R=60 fails 71 <= R: 'k' x3" gives "71 <= R", which is found inside "71 <= R
                    // <= 255".
                    const std::string clause = text.substr(start + 7, end - start - 7);
                    EXPECT_NE(limits.find(clause), std::string::npos)
                        << c.name << ": \"" << clause << "\" is not in \"" << limits << "\"";
                }
            }
        }
    }
    EXPECT_GT(failuresSeen, 1000) << "the grid must reach every kind of failure";
}

TEST(CalibrationEyedropper, WidensOnlyExcludingBoundsBySmallestSteps) {
    // Three bytes in the order r, g, b and nothing else. The test hands an array of these over as
    // plain bytes, so another field or a wider type would shift each pixel after the first.
    struct Px {
        unsigned char r, g, b;
    };
    struct Case {
        const char* name;
        bool red;
        Adj offsets;
        std::vector<Px> pixels;
        Adj want;
        // Which offsets the widening must report as moved. It is kept apart from the values so
        // that an offset left alone, such as the 500 below, has to be reported as unchanged.
        bool changed[6];
    };
    // Worked from the three pixels of the first case. The lowest R is 60, and 70 - 10 = 60 still
    // fails R > 60, so it takes -15. The highest G is 110, and 110 < 110 fails, so it takes +10.
    // The highest B is 12, and one step to 15 is enough.
    Adj redWidened;  // R > 55, G < 115, B < 15
    redWidened.v[1] = 10;
    redWidened.v[2] = 5;
    redWidened.v[3] = -15;
    // The highest R is 60: 45 + 15 = 60 still shuts it out, so the offset is 20. The lowest B is
    // 41: 55 - 10 = 45 is too high, so it goes to -15.
    Adj blueWidened;  // R < 65, B > 40
    blueWidened.v[0] = 20;
    blueWidened.v[5] = -15;
    const Case cases[] = {
        {"red: three bounds move",
         true,
         {},
         {{60, 100, 5}, {80, 110, 12}, {100, 90, 0}},
         redWidened,
         {false, true, true, true, false, false}},
        {"red: pixels already pass",
         true,
         {},
         {{71, 104, 9}, {255, 0, 0}},
         {},
         {false, false, false, false, false, false}},
        {"red: exactly at the lower R bound",
         true,
         {},
         {{70, 50, 0}},
         with(3, -5),
         {false, false, false, true, false, false}},
        {"blue: two bounds move",
         false,
         {},
         {{60, 100, 41}, {10, 10, 200}},
         blueWidened,
         {true, false, false, false, false, true}},
        {"blue: bound far outside the bytes stays",
         false,
         with(2, 500),
         {{10, 10, 255}},
         with(2, 500),
         {false, false, false, false, false, false}},
        {"red: no pixels", true, {}, {}, {}, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        const int* base = c.red ? colour_rule::redBase : colour_rule::blueBase;
        // The size is a count of pixels, not of bytes. In the case without pixels the pointer may
        // be null, and the count of 0 goes with it.
        const Widening w =
            widenToPass(base, c.offsets.v, reinterpret_cast<const unsigned char*>(c.pixels.data()), c.pixels.size());
        for (int k = 0; k < 6; ++k) {
            // Exact comparison of floats is fine here, since small multiples of 5 have no rounding
            // error.
            EXPECT_EQ(w.offsets[k], c.want.v[k]) << c.name << " offset " << k;
            EXPECT_EQ(w.changed[k], c.changed[k]) << c.name << " changed " << k;
        }
        const ColourRule after(base, w.offsets);
        for (const Px& p : c.pixels) EXPECT_TRUE(after.passes(p.r, p.g, p.b)) << c.name;
        // The smallest steps: moving any changed bound back one step lets some pixel fail.
        for (int k = 0; k < 6; ++k) {
            if (!w.changed[k]) continue;
            // Starts from the full result each time and takes back a single step of a single
            // offset, so each moved limit is shown to be needed on its own.
            Adj back;
            for (int i = 0; i < 6; ++i) back.v[i] = w.offsets[i];
            // Back means tighter: down for an upper limit, up for a lower one.
            back.v[k] += colour_rule::isUpper(k) ? -5.0f : 5.0f;
            const ColourRule less(base, back.v);
            bool someFail = false;
            for (const Px& p : c.pixels) someFail |= !less.passes(p.r, p.g, p.b);
            EXPECT_TRUE(someFail) << c.name << ": offset " << k << " moved further than needed";
        }
    }
}

// In each case a step of 5 leaves the offset as it was: NaN and minus infinity absorb it, and
// floats near 1e12 lie 65536 apart, so the sum rounds back. A search that only stepped until the
// comparison held would never end.
TEST(CalibrationEyedropper, UnfixableOffsetsAreLeftAndNothingHangs) {
    // Passes red's other limits at offset 0 (R 100 > 70, G 50 < 105, B 0 < 10), so the broken
    // upper R limit is the only one in question.
    const unsigned char pixel[3] = {100, 50, 0};
    struct Case {
        const char* name;
        float value;
    };
    const Case cases[] = {{"NaN", kNaN}, {"minus infinity", -kInf}, {"beyond float steps", -1e12f}};
    for (const Case& c : cases) {
        const Adj o = with(0, c.value);
        const Widening w = widenToPass(colour_rule::redBase, o.v, pixel, 1);
        EXPECT_FALSE(w.changed[0]) << c.name;
        EXPECT_FALSE(w.anyChanged()) << c.name << ": the other bounds already let the pixel through";
        EXPECT_EQ(pressesToHold(colour_rule::redBase, o.v, 0, 100), -1) << c.name;
    }
}

TEST(CalibrationPanel, TextShowsRulesResultsCameraAndHover) {
    // Gives R > 55, G < 115 and B < 15, so the hovered G of 120 needs two raises: 115 + 5 = 120
    // still fails, 125 holds.
    float red[6] = {0, 10, 5, -15, 0, 0};
    // Moves the lower B limit from 55 to 35, shown as 36 <= B. The raised upper B limit lies
    // beyond 255, so it appears in the offsets line but not in the rule line.
    float blue[6] = {0, 0, 5, 0, 0, -20};
    const PanelWords words = keyPanelWords();
    PanelInput in;
    in.redOffsets = red;
    in.blueOffsets = blue;
    // The input only points at the words, so they have to outlive each panelText call that uses
    // it.
    in.words = &words;
    // In the order the panel prints them: pixels in the mask, blobs, longest outline, then
    // outlines left out as too small and as too large.
    in.red = PlayerStats{1234, 3, 310, 4, 0};
    in.blue = PlayerStats{70000, 0, 0, 0, 1};
    in.camera = CameraFacts{"/dev/video0", 640, 480, 30.0};
    in.displayPassesPerSecond = 59.5;
    in.hovering = true;
    in.hoverX = 12;
    in.hoverY = 34;
    in.hoverR = 200;
    in.hoverG = 120;
    in.hoverB = 0;
    const PanelText t = panelText(in);
    const std::vector<std::string> wantRed = {
        "red: 56 <= R <= 255, G <= 114, B <= 14",
        "keys 1 2 3 4 5 6 up, q w e r t y down",
        "offsets 0 10 5 -15 0 0",
        "mask 1234 px, 3 blobs, longest 310/250 pts",
        "left out for area: 4 too small, 0 too large",
        "pixel G=120 fails G <= 114: '2' x2",
    };
    const std::vector<std::string> wantBlue = {
        "blue: R <= 44, G <= 134, 36 <= B <= 255",
        "keys a s d f g h up, z x c v b n down",
        "offsets 0 0 5 0 0 -20",
        "mask 70000 px, 0 blobs, longest 0/250 pts",
        "left out for area: 0 too small, 1 too large",
        "pixel R=200 fails R <= 44: 'a' x32",
    };
    EXPECT_EQ(t.red, wantRed);
    EXPECT_EQ(t.blue, wantBlue);
    // An assertion that stops the test, because the lines after it index into the list.
    ASSERT_EQ(t.common.size(), 3u);
    EXPECT_EQ(t.common[0], "camera /dev/video0 640x480 30.0 fps, display 59.5 passes/s");
    EXPECT_EQ(t.common[1], "pixel (12, 34): R 200 G 120 B 0; left click widens red, right click blue");
    EXPECT_EQ(t.common[2],
              "to start with these offsets: --offsets 0,10,5,-15,0,0:0,0,5,0,0,-20; press 0 to reset them all");
    // Every line fits the panel: a column up to the next one, the lines across the window.
    for (const std::vector<std::string>* column : {&t.red, &t.blue}) {
        for (const std::string& line : *column) EXPECT_LE(line.size(), 60u) << line;
    }
    for (const std::string& line : t.common) EXPECT_LE(line.size(), 120u) << line;

    // The pointer position and colour from before stay in the input; with hovering off none of
    // them may reach the text.
    in.hovering = false;
    in.camera = CameraFacts{};
    const PanelText idle = panelText(in);
    EXPECT_EQ(idle.red.back(), "pixel: -");
    EXPECT_EQ(idle.common[0], "camera none 0x0 0.0 fps, display 59.5 passes/s");
    EXPECT_EQ(idle.common[1], "point at the picture to read a pixel; Tab returns to the game");
}

// "1 blob", any other number of blobs in the plural.
TEST(CalibrationPanel, BlobCountReadsInTheSingularForOne) {
    const float zero[6] = {0, 0, 0, 0, 0, 0};
    struct Case {
        int blobs;
        const char* want;
    };
    const Case cases[] = {{0, "mask 10 px, 0 blobs, longest 0/250 pts"},
                          {1, "mask 10 px, 1 blob, longest 0/250 pts"},
                          {2, "mask 10 px, 2 blobs, longest 0/250 pts"},
                          {11, "mask 10 px, 11 blobs, longest 0/250 pts"}};
    for (const Case& c : cases) {
        PanelInput in;
        in.redOffsets = zero;
        in.blueOffsets = zero;
        // The two counts not given here are zero. Only the mask line at index 3 is compared, so
        // the input carries no words for the controls.
        in.red = PlayerStats{10, c.blobs, 0};
        in.blue = in.red;
        const PanelText t = panelText(in);
        EXPECT_EQ(t.red[3], c.want);
        EXPECT_EQ(t.blue[3], c.want);
    }
}

// Every word that names a gesture is the front end's: the controls line, the
// control each verdict advises (the one for that player, offset and
// direction), the hints and the text around the offsets. Words of a touch
// front end here, each control named by player, offset and direction.
TEST(CalibrationPanel, GestureWordsAreTheFrontEndsOwn) {
    PanelWords words;
    for (PlayerId id : playerIds) {
        const size_t p = static_cast<size_t>(indexOf(id));
        // Each entry gets a text of its own, such as "red +1" or "blue -5", so a lookup with the
        // wrong player, index or direction can't match by chance.
        for (size_t k = 0; k < 6; ++k) {
            words.raiseControl[p][k] = std::string(traitsOf(id).name) + " +" + std::to_string(k);
            words.lowerControl[p][k] = std::string(traitsOf(id).name) + " -" + std::to_string(k);
        }
        words.controlsLine[p] = std::string("tap ") + traitsOf(id).name + "'s buttons";
    }
    words.pickHint = "; tap to widen";
    words.pointHint = "touch the picture";
    // These two replace the text around the offsets, "--offsets" included; the panel itself
    // supplies only the numbers.
    words.startBefore = "[";
    words.startAfter = "]";
    const float zero[6] = {0, 0, 0, 0, 0, 0};
    PanelInput in;
    in.redOffsets = zero;
    in.blueOffsets = zero;
    in.words = &words;
    const PanelText idle = panelText(in);
    EXPECT_EQ(idle.red[1], "tap red's buttons");
    EXPECT_EQ(idle.blue[1], "tap blue's buttons");
    EXPECT_EQ(idle.common[1], "touch the picture");
    EXPECT_EQ(idle.common[2], "[0,0,0,0,0,0:0,0,0,0,0,0]");

    // Pixels that fail each player's rule first at each comparison, on
    // either side: the verdict names that player's control for it.
    struct Case {
        const char* name;
        int r, g, b;
        const char* red;
        const char* blue;
    };
    // Both players judge the same pixel against their own limits. For 70, 50, 5 red lacks one step
    // down (65 < 70), while blue needs six up: 45 + 25 = 70 still fails R < 70, and 75 holds.
    const Case cases[] = {
        {"R too high for blue, G too high for red", 200, 120, 0, "pixel G=120 fails G <= 104: red +1 x4",
         "pixel R=200 fails R <= 44: blue +0 x32"},
        {"R too low for red, too high for blue", 70, 50, 5, "pixel R=70 fails 71 <= R: red -3 x1",
         "pixel R=70 fails R <= 44: blue +0 x6"},
        {"G too high for red, R too high for blue", 100, 200, 60, "pixel G=200 fails G <= 104: red +1 x20",
         "pixel R=100 fails R <= 44: blue +0 x12"},
        {"R too low for red, B too low for blue", 10, 10, 5, "pixel R=10 fails 71 <= R: red -3 x13",
         "pixel B=5 fails 56 <= B: blue -5 x11"},
        {"passing red, G too high for blue", 200, 100, 5, "pixel passes", "pixel R=200 fails R <= 44: blue +0 x32"},
        {"red's upper B", 100, 50, 200, "pixel B=200 fails B <= 9: red +2 x39",
         "pixel R=100 fails R <= 44: blue +0 x12"},
        {"G too high for both", 10, 200, 100, "pixel G=200 fails G <= 104: red +1 x20",
         "pixel G=200 fails G <= 134: blue +1 x14"},
    };
    // The position is never set, so the common line reads (0, 0) throughout.
    in.hovering = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in.hoverR = c.r;
        in.hoverG = c.g;
        in.hoverB = c.b;
        const PanelText t = panelText(in);
        EXPECT_EQ(t.red.back(), c.red);
        EXPECT_EQ(t.blue.back(), c.blue);
        EXPECT_EQ(t.common[1], "pixel (0, 0): R " + std::to_string(c.r) + " G " + std::to_string(c.g) + " B " +
                                   std::to_string(c.b) + "; tap to widen");
    }

    // No words at all: the facts still show, the gestures are left unnamed.
    in.words = nullptr;
    in.hovering = false;
    const PanelText bare = panelText(in);
    EXPECT_EQ(bare.red[0], "red: 71 <= R <= 255, G <= 104, B <= 9");
    EXPECT_EQ(bare.red[1], "");
    EXPECT_EQ(bare.common[2], "0,0,0,0,0,0:0,0,0,0,0,0");
}

// Red's six offsets come first, then a colon, then blue's six, each list in index order. Whole
// values are written without a decimal point, and large or negative ones are neither clamped nor
// shortened.
TEST(CalibrationPanel, OffsetsOptionForTheReplayTool) {
    struct Case {
        const char* name;
        Adj red, blue;
        const char* want;
    };
    Adj mixedRed;
    mixedRed.v[0] = 5;
    mixedRed.v[3] = -10;
    const Case cases[] = {
        {"all at 0", {}, {}, "--offsets 0,0,0,0,0,0:0,0,0,0,0,0"},
        {"some moved", mixedRed, with(2, 5), "--offsets 5,0,0,-10,0,0:0,0,5,0,0,0"},
        {"far moved", with(5, -185), with(0, 1000), "--offsets 0,0,0,0,0,-185:1000,0,0,0,0,0"},
    };
    for (const Case& c : cases) EXPECT_EQ(offsetsOption(c.red.v, c.blue.v), c.want) << c.name;
}

// A red wedge big enough to aim with, a small red square the aim step drops
// and a blue box, on a background neither rule passes.
Picture calibrationPicture() {
    Picture p;
    // Fails both rules at offset 0: G 140 is above red's 104, and R 90 is above blue's 44.
    p.fill({90, 140, 90});
    // Its outline is roughly 2 x (89 + 59) = 296 points, above the 250 needed for aiming. The 20
    // by 20 square has fewer than 80 and is dropped.
    p.box(30, 50, 90, 60, kRed);
    p.box(150, 30, 20, 20, kRed);
    p.box(200, 100, 80, 70, kBlue);
    return p;
}

using CalibrationGame = GameTest;

TEST_F(CalibrationGame, TheToggleSwitchesTheViewSilentlyAndKeepsDroppedOutlinesOnlyWhileOn) {
    // Only what the toggles print is collected; deliver's output stays out of the comparison.
    std::string written = consoleText(game.toggleCalibration());
    EXPECT_TRUE(game.calibrating());
    deliver(calibrationPicture());
    // Both size checks stop the test on failure, since the first dropped outline is read right
    // after them.
    ASSERT_EQ(game.red().blobs().size(), 1u);
    ASSERT_EQ(game.red().dropped().size(), 1u) << "the small square's outline is kept for the view";
    EXPECT_LT(game.red().dropped()[0].points.size(), 250u);
    EXPECT_TRUE(game.blue().dropped().empty());
    written += consoleText(game.toggleCalibration());
    EXPECT_FALSE(game.calibrating());
    deliver(calibrationPicture());
    EXPECT_EQ(written, "") << "the toggle prints nothing";
    EXPECT_EQ(game.red().dropped().size(), 1u) << "with the view off findAim leaves the list alone";
    // Switching the view on and off must not move an offset by itself; red's stand for the check
    // here.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(game.red().offsets()[static_cast<size_t>(k)], 0.0f);
    // Back on, the view starts empty: no picture, no outlines set aside.
    game.toggleCalibration();
    EXPECT_TRUE(game.red().dropped().empty());
    EXPECT_FALSE(game.calibrationView().hasPicture());
}

TEST_F(CalibrationGame, PointerAndPicksDoNothingWithTheViewOff) {
    // A picture is delivered before the pointer and the picks, so the missing effect comes from
    // the view being off and not from having no picture to pick from.
    deliver(calibrationPicture());
    game.scene(DisplayFacts{true, {}, 0.0});
    std::string written;
    game.pointerMoved(100, 170);
    written += run(game, {pickAt(PlayerId::red, 100, 170), pickAt(PlayerId::blue, 100, 170)});
    EXPECT_EQ(written, "");
    EXPECT_FALSE(game.hovering());
    // An ignored pick must not leave an entry to undo either.
    EXPECT_FALSE(game.canUndo());
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(game.red().offsets()[static_cast<size_t>(k)], 0.0f);
        EXPECT_EQ(game.blue().offsets()[static_cast<size_t>(k)], 0.0f);
    }
}

// The reset: with the view on it sets all twelve offsets to 0 and prints
// them as printOffsets does; with the view off it does nothing.
TEST_F(CalibrationGame, ResetSetsEveryOffsetToZeroOnlyWhileTheViewIsOn) {
    // Must outlive the cases, which keep bare pointers into this string.
    const std::string allZero = camduel::fixtures::allOffsetsZeroLines;
    struct Case {
        const char* name;
        bool viewOn;
        Actions adjusts;      // done before the reset
        const char* console;  // what the reset prints
        Adj red, blue;        // afterwards
    };
    // Raises red's offset 0 twice for +10 and lowers its offset 3 for -5; blue ends with +5 at 1
    // and -5 at 5. These are the values expected to remain when the reset is ignored.
    const Actions someAdjusts = {redUp(0), redUp(0), redDown(3), blueUp(1), blueDown(5)};
    const Adj movedRed = with(0, 10, with(3, -5));
    const Adj movedBlue = with(5, -5, with(1, 5));
    const Case cases[] = {
        {"view on, offsets moved", true, someAdjusts, allZero.c_str(), {}, {}},
        {"view on, nothing moved", true, {}, allZero.c_str(), {}, {}},
        {"view off", false, someAdjusts, "", movedRed, movedBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's game, so offsets moved by one case are cleared before the
        // next.
        game.startWithOffsets(core::Offsets{}, core::Offsets{});
        // Sets the flag directly because the toggle only flips it: after a case with the view on,
        // another toggle would turn it off. From a known state, the toggle below gives the view
        // each case asks for.
        Access::calibrating(game) = false;
        if (c.viewOn) game.toggleCalibration();
        // Runs with the view off as well. The adjusts themselves work either way, and the last
        // case depends on that for its moved offsets.
        run(game, c.adjusts);
        EXPECT_EQ(consoleText(game.resetOffsets()), c.console);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(game.red().offsets()[static_cast<size_t>(k)], c.red.v[k]) << "redAdj[" << k << "]";
            EXPECT_EQ(game.blue().offsets()[static_cast<size_t>(k)], c.blue.v[k]) << "bluAdj[" << k << "]";
        }
        EXPECT_EQ(game.calibrating(), c.viewOn) << "the reset leaves the view as it is";
    }
}

}  // namespace
