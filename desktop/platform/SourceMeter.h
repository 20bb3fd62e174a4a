#pragma once

// What the grabber has learnt about its source, shared between the capture
// thread that learns it and the thread that asks.
//
// Provides: the size of the frames as the source delivers them (before the
// grabber resamples them), the frame rate the source reports and the rate
// measured over the last whole second of frames.
// Relies on: std::mutex and the steady clock only.
// Limits on Linux: the measured rate is whole frames per whole second of
// arrival times, so it lags a change of rate by up to a second; it reads 0
// until a second of frames has passed.

#include <chrono>
#include <mutex>

namespace camduel::platform::detail {

struct SourceReading {
    int width = 0;  // 0 x 0 until a frame arrived
    int height = 0;
    double reportedFramesPerSecond = 0.0;  // 0: the source does not say
    double measuredFramesPerSecond = 0.0;  // 0: not measured yet
};

class SourceMeter {
public:
    // Forgets everything, for a newly opened source reporting this rate.
    void restart(double reportedFramesPerSecond);
    // One frame of this size has just arrived from the source.
    void frameArrived(int width, int height);
    [[nodiscard]] SourceReading reading();

private:
    std::mutex mutex;
    SourceReading current;
    std::chrono::steady_clock::time_point windowStart;
    int framesInWindow = -1;  // -1: no frame yet
};

}  // namespace camduel::platform::detail
