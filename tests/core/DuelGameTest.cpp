// The game as an object: frames it ignores, frames with padded rows, copies
// and several games side by side, all on the demo's duel pictures.

#include <cstring>
#include <string>
#include <vector>

#include "core/DemoDuel.h"
#include "core/FrameJson.h"
#include "tests/core/GameFixture.h"

namespace {

std::vector<unsigned char> demoFrame(int k) {
    std::vector<unsigned char> rgb(demoFrameBytes);
    drawDemoFrame(k, rgb.data());
    return rgb;
}

// One frame's step and its JSON line, sounds included.
std::string stepLine(DuelGame& game, int k, const RgbView& frame) {
    return frameJson(k, game, soundNames(game.step(frame)));
}

std::string stepDemo(DuelGame& game, int k) {
    const std::vector<unsigned char> rgb = demoFrame(k);
    return stepLine(game, k, viewOf(rgb));
}

TEST(DuelGame, FramesOfAnotherShapeAreIgnored) {
    DuelGame game;
    for (int k = 0; k < 20; ++k) stepDemo(game, k);
    const std::string before = frameJson(20, game, {});
    const std::vector<unsigned char> rgb = demoFrame(20);
    std::vector<unsigned char> big(3 * 321 * 241, 200);
    struct Case {
        const char* name;
        RgbView frame;
    };
    const Case cases[] = {
        {"no pixels", RgbView{nullptr, 320, 240, 960}},
        {"one column short", RgbView{rgb.data(), 319, 240, 960}},
        {"one row more", RgbView{big.data(), 320, 241, 963}},
        {"wider", RgbView{big.data(), 321, 240, 963}},
        {"rows overlapping", RgbView{rgb.data(), 320, 240, 959}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(game.step(c.frame).empty());
        EXPECT_EQ(frameJson(20, game, {}), before);
        EXPECT_EQ(game.framesStepped(), 20);
    }
}

TEST(DuelGame, PaddedRowsGiveTheSameDuel) {
    DuelGame packed, padded;
    constexpr int stride = 3 * 320 + 64;
    for (int k = 0; k < 120; ++k) {
        const std::vector<unsigned char> rgb = demoFrame(k);
        std::vector<unsigned char> wide(static_cast<size_t>(stride) * 240, 0xEE);
        for (int y = 0; y < 240; ++y) std::memcpy(&wide[static_cast<size_t>(stride) * y], &rgb[960 * y], 960);
        ASSERT_EQ(stepLine(packed, k, viewOf(rgb)), stepLine(padded, k, RgbView{wide.data(), 320, 240, stride}))
            << "frame " << k;
        ASSERT_EQ(packed.lastFrame(), padded.lastFrame());
    }
}

// A copy carries on from the state it was copied in, on its own: stepping
// one changes nothing in the other, and each scene points into its own game.
TEST(DuelGame, CopiesCarryOnIndependently) {
    DuelGame original;
    original.toggleCalibration();
    for (int k = 0; k < 40; ++k) stepDemo(original, k);
    DuelGame copy = original;
    for (int k = 40; k < 80; ++k) ASSERT_EQ(stepDemo(original, k), stepDemo(copy, k)) << "frame " << k;

    const std::string copyBefore = frameJson(80, copy, {});
    for (int k = 80; k < 110; ++k) stepDemo(original, k);
    EXPECT_EQ(frameJson(80, copy, {}), copyBefore);
    EXPECT_NE(frameJson(80, original, {}), copyBefore);

    const DuelScene& scene = copy.scene(DisplayFacts{true, {}, 0.0});
    ASSERT_FALSE(scene.outlines.empty());
    for (const SceneOutline& o : scene.outlines) {
        bool inCopy = false;
        for (const auto* list :
             {&copy.red().blobs(), &copy.blue().blobs(), &copy.red().dropped(), &copy.blue().dropped()})
            for (const Blob& b : *list) inCopy |= o.points == b.points.data();
        EXPECT_TRUE(inCopy);
    }
    EXPECT_EQ(scene.picture, copy.calibrationView().picture());
}

// A game copied at any moment of a duel (a shot in flight, the view on with
// the pointer over the picture, offsets moved with changes left to undo)
// carries on exactly as the original on the same frames, both in one
// process, stepped in turn; the copy's actions and undo history are its own.
TEST(DuelGame, CopiedMidGameBothGiveTheSameLines) {
    struct Case {
        const char* name;
        int copyAt;  // frames stepped before the copy
        bool calibrating;
        Actions before;  // done on the original before the first frame
    };
    const Case cases[] = {
        {"at the start", 0, false, {}},
        {"shot in flight", 57, false, {}},
        {"view on, pointer over the picture", 33, true, {}},
        {"offsets moved, undo left", 90, false, {redUp(1), blueDown(5), redDown(3)}},
        {"view on, offsets moved", 120, true, {redUp(2), blueUp(0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame original;
        run(original, c.before);
        if (c.calibrating) {
            original.toggleCalibration();
            original.pointerMoved(300, 400);
        }
        for (int k = 0; k < c.copyAt; ++k) stepDemo(original, k);
        DuelGame copy = original;
        EXPECT_EQ(frameJson(c.copyAt, copy, {}), frameJson(c.copyAt, original, {}));
        EXPECT_EQ(copy.canUndo(), original.canUndo());
        for (int k = c.copyAt; k < c.copyAt + 60; ++k) {
            const std::string fromOriginal = stepDemo(original, k);
            ASSERT_EQ(stepDemo(copy, k), fromOriginal) << "frame " << k;
            ASSERT_EQ(copy.red().mask(), original.red().mask()) << "frame " << k;
            ASSERT_EQ(copy.blue().mask(), original.blue().mask()) << "frame " << k;
            if (c.calibrating) {
                const DuelScene& a = original.scene(DisplayFacts{true, {}, 0.0});
                std::vector<std::string> textsA;
                for (const SceneText& t : a.texts) textsA.push_back(t.text);
                const DuelScene& b = copy.scene(DisplayFacts{true, {}, 0.0});
                std::vector<std::string> textsB;
                for (const SceneText& t : b.texts) textsB.push_back(t.text);
                ASSERT_EQ(textsB, textsA) << "frame " << k;
                ASSERT_NE(b.picture, a.picture) << "each scene points into its own game";
            }
        }
        // The copy's undo takes back the copy's changes only.
        const Offsets originalRed = original.red().offsets(), originalBlue = original.blue().offsets();
        while (copy.canUndo()) copy.undo();
        EXPECT_EQ(copy.red().offsets(), Offsets{});
        EXPECT_EQ(copy.blue().offsets(), Offsets{});
        EXPECT_EQ(original.red().offsets(), originalRed);
        EXPECT_EQ(original.blue().offsets(), originalBlue);
        EXPECT_EQ(original.canUndo(), !c.before.empty());
    }
}

// Two games stepped in turn on different duels give what each gives alone.
TEST(DuelGame, TwoGamesSideBySideKeepToThemselves) {
    // Alone: one game on the duel forwards, one with other offsets on it
    // backwards.
    std::vector<std::string> aloneA, aloneB;
    {
        DuelGame a;
        for (int k = 0; k < 150; ++k) aloneA.push_back(stepDemo(a, k));
        DuelGame b;
        b.adjustOffset(PlayerId::red, 0, OffsetStep::raise);
        for (int k = 0; k < 150; ++k) aloneB.push_back(stepDemo(b, 300 - k));
    }
    DuelGame a, b;
    b.adjustOffset(PlayerId::red, 0, OffsetStep::raise);
    for (int k = 0; k < 150; ++k) {
        ASSERT_EQ(stepDemo(a, k), aloneA[static_cast<size_t>(k)]) << "frame " << k;
        ASSERT_EQ(stepDemo(b, 300 - k), aloneB[static_cast<size_t>(k)]) << "frame " << k;
    }
    EXPECT_NE(aloneA, aloneB);
}

// Over the demo's duel both players aim, fire and hit: the sounds come in
// the step's order, lasers before explosions.
TEST(DuelGame, TheDemoDuelFiresAndHits) {
    DuelGame game;
    int lasers = 0, explosions = 0, redHitFrames = 0, blueHitFrames = 0;
    for (int k = 0; k < 330; ++k) {
        const std::vector<unsigned char> rgb = demoFrame(k);
        const std::vector<std::string> sounds = soundNames(game.step(viewOf(rgb)));
        bool explosionSeen = false;
        for (const std::string& s : sounds) {
            if (s == "explode.wav") {
                ++explosions;
                explosionSeen = true;
            } else {
                ++lasers;
                EXPECT_FALSE(explosionSeen) << "a laser after an explosion in frame " << k;
            }
        }
        redHitFrames += game.red().hit();
        blueHitFrames += game.blue().hit();
    }
    EXPECT_GT(lasers, 20);
    EXPECT_GT(explosions, 0);
    EXPECT_GT(redHitFrames + blueHitFrames, 0);
}

}  // namespace
