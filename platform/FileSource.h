#pragma once

// A frame source over a recording: a video file or an image sequence given as
// a printf pattern ("dir/f_%04d.png"), read with OpenCV's cv::VideoCapture.
//
// Paced, it delivers frames at the video's frame rate (image sequences, which
// carry none, at the fallback rate), kept within 1 to 1000 frames a second,
// as a camera would; unpaced, it delivers each frame as soon as it is asked
// for.
//
// Image sequences are read with OpenCV's image-sequence reader, each file at
// its own size; 16-bit images are scaled to 8 bits. Video files are read
// with the FFmpeg back end. A frame that cannot be decoded before the last
// one the input announces (the sequence's file count, the video header's
// frame count) ends the source, and failure() names it.
//
// Relies on OpenCV videoio (image-sequence reader, the FFmpeg back end) and
// FramePacer. Limits on Linux: which video formats open depends on the
// decoders OpenCV was built with; a container whose header announces more
// frames than it holds is reported as broken off after its last one; a
// container that reports no frame rate, or one of 1000 or more, is paced at
// the fallback rate.

#include <string>

#include <opencv2/videoio.hpp>

#include "platform/FramePacer.h"
#include "platform/FrameSource.h"

namespace camduel::platform {

class FileSource : public FrameSource {
public:
    enum class Pacing { AsFastAsAsked, SourceFrameRate };

    FileSource(std::string pathOrPattern, Pacing pacing, double fallbackFps = 30.0);
    ~FileSource() override;

    bool open(int requestedWidth, int requestedHeight) override;
    bool read(cv::Mat& bgrFrame) override;
    void close() override;

    std::string failure() const override { return endReason; }

    // Frame rate used for pacing (the file's own, or the fallback); valid
    // after open.
    [[nodiscard]] double framesPerSecond() const override { return pacer.framesPerSecond(); }

private:
    std::string pathOrPattern;
    Pacing pacing;
    double fallbackFps;
    cv::VideoCapture capture;
    FramePacer pacer{minFramesPerSecond};
    cv::Mat decoded;
    long framesRead = 0;
    long announcedFrames = 0;  // files found, or the video header's count; 0: unknown
    std::string endReason;
};

}  // namespace camduel::platform
