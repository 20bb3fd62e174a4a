#pragma once

// Where a VideoGrabber's frames come from. The grabber calls every method
// from its own capture thread (open and close included), so an
// implementation needs no locking of its own.
//
// Frames are OpenCV BGR images (CV_8UC3), top row first, of any size: the
// grabber converts to RGB and resamples to the size it was asked for. One-
// and four-channel 8-bit frames are accepted too and treated as grey and BGRA.
//
// read() may block for at most about one frame interval of the source, so
// that a grabber being closed gets its thread back promptly.

#include <string>

#include <opencv2/core.hpp>

namespace camduel::platform {

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // Opens the source, asking for width x height (a hint; a source may
    // deliver another size). False when it cannot be opened.
    [[nodiscard]] virtual bool open(int requestedWidth, int requestedHeight) = 0;

    // Blocks until the next frame is there and stores it in bgrFrame.
    // False when no more frames will come (end of a file, a lost device).
    [[nodiscard]] virtual bool read(cv::Mat& bgrFrame) = 0;

    virtual void close() = 0;

    // Why the last read returned false: empty at a normal end, otherwise a
    // short description ("frame 12 unreadable").
    [[nodiscard]] virtual std::string failure() const { return std::string(); }

    // Device node of a live camera ("/dev/video0"), empty for other sources.
    [[nodiscard]] virtual std::string deviceNode() const { return std::string(); }

    // Frames per second as the opened source reports them; 0 when it does not
    // say. Called after a successful open.
    [[nodiscard]] virtual double framesPerSecond() const { return 0.0; }
};

}  // namespace camduel::platform
