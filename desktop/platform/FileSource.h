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
// its own size; 16-bit images are scaled to 8 bits. A pattern counts as one
// when it follows the reader's rule (FileNames.h); a name with a '%' that
// does not, and is no file either, does not open (the reader would only log
// an exception for it). Video files are read with the FFmpeg back end. A frame that cannot be decoded
// before the last one the input announces (the sequence's file count, the
// video header's frame count) ends the source, and failure() names it. A
// sequence also counts as broken off, not ended, when it stops at a number
// while a file with a higher number of the same pattern is in its folder:
// failure() then names the first number missing ("frame N missing"), or the
// file there that is no picture ("frame N unreadable"). A frame on which the
// decoder throws ends the source the same way ("frame N unreadable").
//
// Relies on OpenCV videoio (image-sequence reader, the FFmpeg back end),
// FileNames and FramePacer. Limits on Linux: which video formats open depends
// on the decoders OpenCV was built with; a container whose header announces
// more frames than it holds is reported as broken off after its last one; a
// container that reports no frame rate, or one of 1000 or more, is paced at
// the fallback rate; a sequence numbered in its folder part ("s%d/f.png") is
// not checked for files past its end.

#include <optional>
#include <string>

#include <opencv2/videoio.hpp>

#include "platform/FileNames.h"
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
    // Why a sequence stopped at number `next` although a later file of its
    // pattern is there; empty when none is.
    [[nodiscard]] std::string sequenceBreak(int next) const;

    std::string pathOrPattern;
    std::optional<SequencePattern> sequence;  // set when pathOrPattern is an image-sequence pattern
    int firstNumber = 0;                      // the sequence's first file: 0, or 1 when there is no file 0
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
