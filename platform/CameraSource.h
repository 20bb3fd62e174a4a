#pragma once

// Frame sources over OpenCV's cv::VideoCapture.
//
// CameraSource: a live V4L2 capture device (/dev/video<index>), asked for the
// requested size at its default frame rate with as few driver buffers as the
// driver allows, so frames are as fresh as possible.
// FileSource: a video file or an image sequence given as a printf pattern
// ("dir/f_%04d.png"). Paced, it delivers frames at the video's frame rate
// (image sequences, which carry none, at the fallback rate) as a camera
// would; unpaced, it delivers each frame as soon as it is asked for.
//
// Relies on OpenCV videoio (V4L2 back end, image-sequence reader, the
// installed video decoders). Limits on Linux: which video formats open depends
// on the decoders OpenCV was built with; a camera that cannot deliver the
// requested size delivers the size the driver picks instead.

#include <chrono>
#include <string>

#include <opencv2/videoio.hpp>

#include "platform/FrameSource.h"

class CameraSource : public FrameSource {
public:
    explicit CameraSource(int deviceIndex = 0);
    ~CameraSource() override;

    bool open(int requestedWidth, int requestedHeight) override;
    bool read(cv::Mat& bgrFrame) override;
    void close() override;
    std::string deviceNode() const override;

private:
    int deviceIndex;
    cv::VideoCapture capture;
};

class FileSource : public FrameSource {
public:
    enum class Pacing { AsFastAsAsked, SourceFrameRate };

    FileSource(std::string pathOrPattern, Pacing pacing, double fallbackFps = 30.0);
    ~FileSource() override;

    bool open(int requestedWidth, int requestedHeight) override;
    bool read(cv::Mat& bgrFrame) override;
    void close() override;

    // Frame rate used for pacing; valid after open.
    double framesPerSecond() const { return fps; }

private:
    std::string pathOrPattern;
    Pacing pacing;
    double fallbackFps;
    double fps = 0.0;
    cv::VideoCapture capture;
    bool started = false;
    std::chrono::steady_clock::time_point nextDue;
};
