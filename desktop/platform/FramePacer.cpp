/*
 * Keeps one running deadline that nextDue moves on and waitForFrame sleeps until.
 */
#include "platform/FramePacer.h"

#include <thread>

namespace camduel::platform {

double clampFramesPerSecond(double fps) {
    if (fps > maxFramesPerSecond) return maxFramesPerSecond;
    return fps >= minFramesPerSecond ? fps : minFramesPerSecond;
}

// this->fps is the clamped member, not the parameter, and is declared before step, so the division
// never meets zero.
FramePacer::FramePacer(double fps)
    : fps(clampFramesPerSecond(fps)),
      step(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / this->fps))) {}

FramePacer::Clock::time_point FramePacer::nextDue(Clock::time_point now) {
    if (!started) {
        started = true;
        due = now;
    } else {
        // At 50 fps, after a deadline at 100 ms, a read at 105 waits until 120; one at 130 is due
        // at once.
        due += step;
        if (due < now) due = now;  // late: the schedule starts again from here
    }
    return due;
}

void FramePacer::waitForFrame() {
    const Clock::time_point now = Clock::now();
    const Clock::time_point frameDue = nextDue(now);
    if (frameDue > now) std::this_thread::sleep_until(frameDue);
}

}  // namespace camduel::platform
