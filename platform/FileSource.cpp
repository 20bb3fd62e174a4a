#include "platform/FileSource.h"

#include <utility>

#include "platform/FileNames.h"

namespace camduel::platform {

FileSource::FileSource(std::string pathOrPattern, Pacing pacing, double fallbackFps)
    : pathOrPattern(std::move(pathOrPattern)), pacing(pacing), fallbackFps(fallbackFps) {}

FileSource::~FileSource() { close(); }

bool FileSource::open(int, int) {
    // The image-sequence reader reads every file at its own size; the
    // any-backend choice would pick FFmpeg's image reader, which sizes its
    // scaler from the first frame only. Video files go straight to FFmpeg,
    // without probing the other back ends (and the cameras they enumerate).
    const bool sequence = isSequencePattern(pathOrPattern);
    framesRead = 0;
    endReason.clear();
    if (!capture.open(pathOrPattern, sequence ? cv::CAP_IMAGES : cv::CAP_FFMPEG)) return false;
    const double count = capture.get(cv::CAP_PROP_FRAME_COUNT);
    announcedFrames = count > 0.0 && count < 1e9 ? static_cast<long>(count) : 0;
    // Image sequences carry no rate (the reader reports a made-up one), and
    // some containers report nonsense.
    double fps = sequence ? 0.0 : capture.get(cv::CAP_PROP_FPS);
    if (!(fps > 0.0 && fps < maxFramesPerSecond)) fps = fallbackFps > 0.0 ? fallbackFps : 30.0;
    pacer = FramePacer(fps);
    return capture.isOpened();
}

bool FileSource::read(cv::Mat& bgrFrame) {
    if (!capture.isOpened()) return false;
    if (pacing == Pacing::SourceFrameRate) pacer.waitForFrame();
    if (!capture.read(decoded) || decoded.empty()) {
        // The sequence reader counts its files when it opens, and a video's
        // header gives its length: a read that fails before the last frame is
        // a file that could not be decoded or a video cut short.
        if (framesRead < announcedFrames)
            endReason = "frame " + std::to_string(framesRead) + " unreadable (" + std::to_string(announcedFrames) +
                        " announced)";
        return false;
    }
    ++framesRead;
    if (decoded.depth() == CV_16U) {
        // 16-bit PNGs arrive as they are stored; 65535 maps to 255.
        decoded.convertTo(bgrFrame, CV_8U, 1.0 / 257.0);
    } else {
        bgrFrame = decoded;
    }
    return true;
}

void FileSource::close() {
    if (capture.isOpened()) capture.release();
}

}  // namespace camduel::platform
