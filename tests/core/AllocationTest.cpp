// Once the first frame has been stepped, further steps of the same picture
// allocate no memory: every list keeps what it had. Counted by the shared
// allocation counter, which replaces the global operator new in this program.

#include <gtest/gtest.h>

#include <vector>

#include "core/DemoDuel.h"
#include "core/DuelGame.h"
#include "tests/lib/AllocationCounter.h"

namespace {

using namespace camduel::core;

// A busy picture: the demo's two wedges plus specks each rule passes, large
// enough for the blob search, too short an outline to aim with.
std::vector<unsigned char> busyFrame(int k) {
    std::vector<unsigned char> rgb(demoFrameBytes);
    drawDemoFrame(k, rgb.data());
    for (int i = 0; i < 6; ++i) {
        for (int y = 10 + 35 * i; y < 16 + 35 * i; ++y) {
            for (int x = 150; x < 156; ++x) {
                unsigned char* p = &rgb[static_cast<size_t>(3 * (320 * y + x + (i % 2) * 20))];
                p[0] = i % 2 ? 10 : 200;
                p[1] = i % 2 ? 40 : 30;
                p[2] = i % 2 ? 200 : 0;
            }
        }
    }
    return rgb;
}

TEST(Allocation, StepsAfterTheFirstAllocateNothing) {
    struct Case {
        const char* name;
        bool calibrating;
        int demoFrame;
    };
    const Case cases[] = {
        {"game", false, 0},
        {"game, both players aiming", false, 57},
        {"calibration view on", true, 57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> rgb = busyFrame(c.demoFrame);
        const RgbView frame{rgb.data(), 320, 240, 960};
        DuelGame game;
        if (c.calibrating) game.keyPressed('\t');
        game.step(frame);
        int sounds = 0;
        const long before = camduel::testing::allocationsSoFar();
        for (int i = 0; i < 30; ++i) sounds += game.step(frame).size();
        EXPECT_EQ(camduel::testing::allocationsSoFar() - before, 0);
        // The picture is what it should be: blobs kept and set aside, shots.
        EXPECT_GE(game.redFinder.blobs.size() + game.blueFinder.blobs.size(), 6u);
        EXPECT_GT(sounds, 0);
        if (c.calibrating) {
            EXPECT_FALSE(game.redDropped.empty() && game.blueDropped.empty());
        }
    }
}

// The counter itself sees allocations, so a zero above means something.
TEST(Allocation, TheCounterCounts) {
    // A growing list, as the game's lists grow; calls the compiler may not
    // leave out, unlike a new-expression whose block it can see is unused.
    const long before = camduel::testing::allocationsSoFar();
    std::vector<int> list;
    for (int i = 0; i < 100; ++i) list.push_back(i);
    const long after = camduel::testing::allocationsSoFar();
    EXPECT_EQ(list.back(), 99);
    EXPECT_GE(after - before, 2);
}

}  // namespace
