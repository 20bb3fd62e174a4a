// The frame pacer's schedule, stepped with made-up read times (no sleeping,
// no clock), and the one frame-rate clamp.

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FramePacer.h"

using namespace camduel::platform;

namespace {

using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

// A frame is due 100 ms after the previous deadline, not after its own read; if the read comes
// later than that, the read time becomes the new deadline. In the late case the deadline after 100
// would be 200, but the read at 350 moves it to 350, so the read at 360 is due at 450.
TEST(FramePacer, DeadlinesAdvanceFromTheFirstFrameAndALateReadRebases) {
    struct Case {
        const char* name;
        std::vector<int> readAt;  // ms after an arbitrary origin, in order
        std::vector<int> dueAt;   // ms: when each of those frames is due
    };
    // 10 frames a second: 100 ms apart.
    const Case cases[] = {
        {"first frame immediate", {37}, {37}},
        {"on-time reads keep the schedule", {0, 100, 200, 300}, {0, 100, 200, 300}},
        {"time spent reading does not drift", {0, 30, 130, 230}, {0, 100, 200, 300}},
        {"a late read re-bases, no burst after", {0, 100, 350, 360, 460}, {0, 100, 350, 450, 550}},
        {"a read exactly on its deadline keeps it", {0, 100, 200}, {0, 100, 200}},
    };
    const Clock::time_point origin{milliseconds(1000000)};
    for (const Case& c : cases) {
        // Each nextDue call moves the schedule on, so every case needs its own pacer and its reads
        // in order.
        FramePacer pacer(10.0);
        ASSERT_EQ(c.readAt.size(), c.dueAt.size()) << c.name;
        for (size_t k = 0; k < c.readAt.size(); ++k) {
            const Clock::time_point due = pacer.nextDue(origin + milliseconds(c.readAt[k]));
            EXPECT_EQ(due, origin + milliseconds(c.dueAt[k])) << c.name << ", read " << k;
        }
    }
}

TEST(FramePacer, RestartMakesTheNextFrameImmediate) {
    const Clock::time_point origin{milliseconds(5000)};
    FramePacer pacer(10.0);
    // Sets deadlines 5000 and 5100; without the restart, the read at 5020 would be due at 5200.
    pacer.nextDue(origin);
    pacer.nextDue(origin + milliseconds(10));
    pacer.restart();
    EXPECT_EQ(pacer.nextDue(origin + milliseconds(20)), origin + milliseconds(20));
    // Counted from the restarted frame at 20, not from this read at 30.
    EXPECT_EQ(pacer.nextDue(origin + milliseconds(30)), origin + milliseconds(120));
}

TEST(FramePacer, RateIsClampedToOneToAThousandFramesASecond) {
    struct Case {
        const char* name;
        double asked;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"below 1", 0.5, 1.0},       {"zero", 0.0, 1.0},
        {"negative", -30.0, 1.0},    {"NaN", std::nan(""), 1.0},
        {"lowest", 1.0, 1.0},        {"inside", 29.97, 29.97},
        {"highest", 1000.0, 1000.0}, {"above 1000", 1000.5, 1000.0},
        {"infinite", inf, 1000.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampFramesPerSecond(c.asked), c.expected) << c.name;
        // Built from the unclamped rate, so the constructor itself must apply the clamp.
        const FramePacer pacer(c.asked);
        EXPECT_EQ(pacer.framesPerSecond(), c.expected) << c.name;
        // At 29.97 the interval is about 33.37 ms; duration_cast truncates it to clock ticks, and
        // the pacer must match exactly.
        EXPECT_EQ(pacer.interval(),
                  std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / c.expected)))
            << c.name;
    }
}

}  // namespace
