// Once the first frame has been stepped, further steps of the same picture
// allocate no memory, from a frame or from two masks made elsewhere: every
// list keeps what it had. Counted by the shared allocation counter, which
// replaces the global operator new in this program.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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
    enum class Route { frame, masks, paddedMasks };
    struct Case {
        const char* name;
        bool calibrating;
        int demoFrame;
        Route route;
    };
    const Case cases[] = {
        {"game", false, 0, Route::frame},
        {"game, both players aiming", false, 57, Route::frame},
        {"calibration view on", true, 57, Route::frame},
        {"masks", false, 0, Route::masks},
        {"masks, both players aiming", false, 57, Route::masks},
        {"masks, calibration view on", true, 57, Route::masks},
        {"masks with padded rows, both players aiming", false, 57, Route::paddedMasks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> rgb = busyFrame(c.demoFrame);
        const RgbView frame{rgb.data(), 320, 240, 960};
        DuelGame game;
        if (c.calibrating) game.toggleCalibration();
        // The masks of the frame made beforehand, packed or in rows of 400
        // bytes, as a front end segmenting elsewhere would hand them over.
        const int stride = c.route == Route::paddedMasks ? 400 : 320;
        std::vector<std::uint8_t> red(static_cast<size_t>(stride) * 240, 0), blue(red.size(), 0);
        std::vector<std::uint8_t> packedRed(320 * 240), packedBlue(320 * 240);
        game.segmentInto(frame, packedRed.data(), packedBlue.data());
        for (int y = 0; y < 240; ++y) {
            std::memcpy(&red[static_cast<size_t>(stride * y)], &packedRed[static_cast<size_t>(320 * y)], 320);
            std::memcpy(&blue[static_cast<size_t>(stride * y)], &packedBlue[static_cast<size_t>(320 * y)], 320);
        }
        const ConstMaskView redView{red.data(), 320, 240, stride}, blueView{blue.data(), 320, 240, stride};
        auto stepOnce = [&] { return c.route == Route::frame ? game.step(frame) : game.stepMasks(redView, blueView); };
        stepOnce();
        int sounds = 0;
        const long before = camduel::testing::allocationsSoFar();
        for (int i = 0; i < 30; ++i) sounds += stepOnce().size();
        EXPECT_EQ(camduel::testing::allocationsSoFar() - before, 0);
        // The picture is what it should be: blobs kept and set aside, shots.
        EXPECT_GE(game.red().finder().blobs.size() + game.blue().finder().blobs.size(), 6u);
        EXPECT_GT(sounds, 0);
        EXPECT_EQ(game.framesStepped(), 31);
        if (c.calibrating) {
            EXPECT_FALSE(game.red().dropped().empty() && game.blue().dropped().empty());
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
