#pragma once

// Paces reads of a recorded source at a frame rate, as a camera would
// deliver them.
//
// Provides: the frame-rate range every paced source accepts (1 to 1000
// frames a second) and its clamp; a schedule whose first frame is due at
// once and whose later deadlines advance from the first frame, so time the
// reader spends does not add up as drift. A read that comes later than its
// deadline moves the schedule to that read, so a slow reader gets no burst of
// frames afterwards.
// Relies on: std::chrono::steady_clock and std::this_thread::sleep_until.
// Limits on Linux: a wait ends no earlier than its deadline; how much later
// is up to the scheduler. The schedule step itself (nextDue) takes the time
// as an argument and never sleeps.

#include <chrono>

namespace camduel::platform {

// Below one frame a second a closing grabber would wait long for the read in
// progress; above a thousand, pacing means nothing.
constexpr double minFramesPerSecond = 1.0;
constexpr double maxFramesPerSecond = 1000.0;

// fps kept within the range; NaN gives the slowest rate.
[[nodiscard]] double clampFramesPerSecond(double fps);

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // fps is clamped into the range.
    explicit FramePacer(double fps);

    double framesPerSecond() const { return fps; }
    Clock::duration interval() const { return step; }

    // Starts a new schedule: the next frame is due at once.
    void restart() { started = false; }

    // One step of the schedule for a read made at `now`: when that frame is
    // due (never before `now`).
    Clock::time_point nextDue(Clock::time_point now);

    // Blocks until the next frame is due.
    void waitForFrame();

private:
    double fps;
    Clock::duration step;
    bool started = false;
    Clock::time_point due;
};

}  // namespace camduel::platform
