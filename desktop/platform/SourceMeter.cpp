/*
 * Counts arriving frames in windows of at least one second and keeps the latest figures under a
 * mutex, so one thread can feed it while another copies them out.
 */
#include "platform/SourceMeter.h"

namespace camduel::platform::detail {

void SourceMeter::restart(double reportedFramesPerSecond) {
    std::lock_guard<std::mutex> lock(mutex);
    current = SourceReading();
    current.reportedFramesPerSecond = reportedFramesPerSecond;
    framesInWindow = -1;
}

void SourceMeter::frameArrived(int width, int height) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(mutex);
    current.width = width;
    current.height = height;
    if (framesInWindow < 0) {
        // The first frame starts the first window; it is not counted in it.
        windowStart = now;
        framesInWindow = 0;
        return;
    }
    ++framesInWindow;
    const std::chrono::duration<double> elapsed = now - windowStart;
    // Dividing by the real window length corrects for the overshoot past one second: 31 frames in
    // 1.033 s give about 30, not 31.
    if (elapsed.count() >= 1.0) {
        current.measuredFramesPerSecond = framesInWindow / elapsed.count();
        windowStart = now;
        framesInWindow = 0;
    }
}

SourceReading SourceMeter::reading() {
    std::lock_guard<std::mutex> lock(mutex);
    return current;
}

}  // namespace camduel::platform::detail
