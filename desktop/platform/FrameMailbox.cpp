#include "platform/FrameMailbox.h"

namespace camduel::platform::detail {

void FrameMailbox::reset(size_t frameBytes, bool lockstepOn) {
    std::lock_guard<std::mutex> lock(mutex);
    lockstep = lockstepOn;
    stopping = false;
    fresh = false;
    ended = false;
    latest.assign(frameBytes, 0);
}

bool FrameMailbox::post(std::vector<unsigned char>& filled) {
    std::unique_lock<std::mutex> lock(mutex);
    if (stopping) return false;
    // Only the newest frame is kept: an untaken older one is overwritten.
    latest.swap(filled);
    fresh = true;
    changed.notify_all();
    if (lockstep) {
        changed.wait(lock, [this] { return !fresh || stopping; });
        if (stopping) return false;
    }
    return true;
}

void FrameMailbox::markEnded() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
    }
    changed.notify_all();
}

bool FrameMailbox::stopRequested() {
    std::lock_guard<std::mutex> lock(mutex);
    return stopping;
}

bool FrameMailbox::waitForStop(std::chrono::milliseconds interval) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, interval, [this] { return stopping; });
}

bool FrameMailbox::take(std::vector<unsigned char>& pixels) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!fresh) return false;
        // The buffers trade places instead of copying: the caller's buffer
        // becomes the frame just captured, and the capture thread gets the old
        // one back to fill later. Nothing the caller reads is written by the
        // capture thread.
        pixels.swap(latest);
        fresh = false;
    }
    // Only a lockstep capture thread waits for a frame to be taken.
    if (lockstep) changed.notify_all();
    return true;
}

bool FrameMailbox::waitForFrame(int timeoutMillis) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::milliseconds(timeoutMillis < 0 ? 0 : timeoutMillis),
                     [this] { return fresh || ended; });
    return fresh;
}

bool FrameMailbox::finished() {
    std::lock_guard<std::mutex> lock(mutex);
    return ended && !fresh;
}

void FrameMailbox::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
}

}  // namespace camduel::platform::detail
