#pragma once

// Hand-over of converted frames from a capture thread to the thread that
// polls them.
//
// Provides: one slot holding the newest frame, filled by trading buffers with
// the capture thread rather than copying; an unpolled frame is replaced by a
// newer one, except in lockstep, where the capture thread waits until the
// previous frame was taken; the "source has ended" flag; waiting for a frame
// with a timeout; a stop request that releases a capture thread waiting in
// any of its calls.
// Relies on: std::mutex and std::condition_variable only.
// Limits on Linux: none of its own; waits use the steady clock, so a change of
// the wall clock does not lengthen them.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace camduel::platform::detail {

class FrameMailbox {
public:
    // Empties the slot for a new run: frameBytes zeroed bytes, no frame
    // waiting, not ended, not stopped. Call while no capture thread runs.
    void reset(size_t frameBytes, bool lockstep);

    // Capture side. Trades `filled` for the slot's buffer, so the caller gets
    // a buffer of the same size back to fill next. In lockstep, returns only
    // once the frame was taken. False when a stop was requested (the frame is
    // then not delivered).
    bool post(std::vector<unsigned char>& filled);
    // Marks that the source will deliver no more frames.
    void markEnded();
    [[nodiscard]] bool stopRequested();
    // Sleeps for `interval` unless a stop comes first; true on a stop.
    bool waitForStop(std::chrono::milliseconds interval);

    // Polling side. When a frame waits, trades it for `pixels` (which must be
    // frame-sized) and returns true.
    [[nodiscard]] bool take(std::vector<unsigned char>& pixels);
    // Blocks until a frame waits or the source has ended; true when a frame
    // waits.
    [[nodiscard]] bool waitForFrame(int timeoutMillis);
    // Ended, and the last frame was taken.
    [[nodiscard]] bool finished();

    // Asks the capture thread to stop and wakes it wherever it waits.
    void stop();

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<unsigned char> latest;
    bool lockstep = false;
    bool stopping = false;
    bool fresh = false;  // a frame waits in `latest`
    bool ended = false;  // the source will deliver no more frames
};

}  // namespace camduel::platform::detail
