// The state digest: two games stepped with the same masks agree step by
// step (whatever their offsets, which stay each page's own); a match on one
// page only, or to another number of hits, and one mask pixel that changes
// a blob change the digest.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/DemoDuel.h"
#include "core/DuelGame.h"
#include "core/StateDigest.h"

using namespace camduel::core;

namespace {

using Mask = std::vector<std::uint8_t>;
constexpr int kWidth = DuelGame::frameWidth;
constexpr int kHeight = DuelGame::frameHeight;

ConstMaskView viewOf(const Mask& mask) { return ConstMaskView{mask.data(), kWidth, kHeight, kWidth, 0, 0}; }

struct MaskPair {
    Mask red = Mask(DuelGame::framePixels, 0);
    Mask blue = Mask(DuelGame::framePixels, 0);
};

MaskPair demoMaskPair(int frame) {
    std::vector<std::uint8_t> rgb(demoFrameBytes);
    drawDemoFrame(frame, rgb.data());
    MaskPair masks;
    DuelGame().segmentInto(RgbView{rgb.data(), kWidth, kHeight, kWidth * 3}, masks.red.data(), masks.blue.data());
    return masks;
}

TEST(StateDigest, GamesSteppedAlikeAgree) {
    struct Case {
        const char* name;
        Offsets red, blue;  // of the second game; the first keeps zeros
    };
    const Case cases[] = {
        {"the same offsets", {}, {}},
        {"other offsets", Offsets{10, -5, 0, 20, 0, 0}, Offsets{0, 0, -15, 0, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame first, second;
        second.startWithOffsets(c.red, c.blue);
        int changes = 0;
        std::uint64_t previous = stateDigest(first);
        EXPECT_EQ(previous, stateDigest(second)) << "before any step";
        for (int frame = 0; frame < 120; ++frame) {
            const MaskPair masks = demoMaskPair(frame);
            first.stepMasks(viewOf(masks.red), viewOf(masks.blue));
            second.stepMasks(viewOf(masks.red), viewOf(masks.blue));
            const std::uint64_t digest = stateDigest(first);
            ASSERT_EQ(digest, stateDigest(second)) << "frame " << frame;
            changes += digest != previous;
            previous = digest;
        }
        EXPECT_GT(changes, 100) << "the digest follows the moving duel";
    }
}

TEST(StateDigest, CoversTheMatch) {
    struct Case {
        const char* name;
        int firstHitsToWin, secondHitsToWin;  // 0: no match
        bool equal;
    };
    const Case cases[] = {
        {"the same match", 3, 3, true},
        {"no match on either", 0, 0, true},
        {"a match on one page only", 3, 0, false},
        {"matches to other numbers of hits", 3, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame first, second;
        // startMatch(0) changes nothing.
        EXPECT_EQ(first.startMatch(c.firstHitsToWin), c.firstHitsToWin > 0);
        EXPECT_EQ(second.startMatch(c.secondHitsToWin), c.secondHitsToWin > 0);
        const MaskPair masks = demoMaskPair(30);
        first.stepMasks(viewOf(masks.red), viewOf(masks.blue));
        second.stepMasks(viewOf(masks.red), viewOf(masks.blue));
        EXPECT_EQ(stateDigest(first) == stateDigest(second), c.equal);
    }
}

TEST(StateDigest, OnePixelThatChangesABlobChangesIt) {
    struct Case {
        const char* name;
        bool red;  // the pixel is in the red mask, else in the blue one
        int x, y;  // the pixel to flip
    };
    // A red box 40..79 x 60..99 and a blue box 200..239 x 100..139.
    const Case cases[] = {
        {"a red pixel added beside the box", true, 80, 70},
        {"a red corner pixel removed", true, 40, 60},
        {"a blue pixel added below the box", false, 220, 140},
        {"a blue pixel removed from the top edge", false, 220, 100},
    };
    MaskPair base;
    for (int y = 60; y < 100; ++y)
        for (int x = 40; x < 80; ++x) base.red[y * kWidth + x] = 255;
    for (int y = 100; y < 140; ++y)
        for (int x = 200; x < 240; ++x) base.blue[y * kWidth + x] = 255;
    DuelGame reference;
    reference.stepMasks(viewOf(base.red), viewOf(base.blue));
    const std::uint64_t referenceDigest = stateDigest(reference);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaskPair changed = base;
        std::uint8_t& pixel = (c.red ? changed.red : changed.blue)[c.y * kWidth + c.x];
        pixel = pixel != 0 ? 0 : 255;
        DuelGame game;
        game.stepMasks(viewOf(changed.red), viewOf(changed.blue));
        const Player& player = game.player(c.red ? PlayerId::red : PlayerId::blue);
        const Player& before = reference.player(c.red ? PlayerId::red : PlayerId::blue);
        ASSERT_FALSE(player.finder().blobs.empty());
        // The precondition: the pixel changes the blob the search found.
        EXPECT_TRUE(player.finder().blobs[0].area != before.finder().blobs[0].area ||
                    player.finder().blobs[0].points.size() != before.finder().blobs[0].points.size());
        EXPECT_NE(stateDigest(game), referenceDigest);
    }
}

}  // namespace
