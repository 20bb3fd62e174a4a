#pragma once

// A live camera as a frame source, over OpenCV's cv::VideoCapture.
//
// CameraSource: a V4L2 capture device (/dev/video<index>, or any device path
// such as /dev/v4l/by-id/...), asked for the
// requested size at its default frame rate with as few driver buffers as the
// driver allows, so frames are as fresh as possible. Recordings are read by
// FileSource (platform/FileSource.h).
//
// Relies on OpenCV videoio (V4L2 back end). Limits on Linux: a camera that
// cannot deliver the requested size delivers the size the driver picks
// instead; the frame rate is what the driver reports (0 when it does not).

#include <string>

#include <opencv2/videoio.hpp>

#include "platform/FrameSource.h"

namespace camduel::platform {

class CameraSource : public FrameSource {
public:
    explicit CameraSource(int deviceIndex = 0);
    // A device path ("/dev/video2"), or an index written in digits ("2").
    explicit CameraSource(const std::string& device);
    ~CameraSource() override;

    bool open(int requestedWidth, int requestedHeight) override;
    bool read(cv::Mat& bgrFrame) override;
    void close() override;
    std::string deviceNode() const override;
    double framesPerSecond() const override;

private:
    int deviceIndex;  // < 0: devicePath names the device
    std::string devicePath;
    cv::VideoCapture capture;
};

}  // namespace camduel::platform
