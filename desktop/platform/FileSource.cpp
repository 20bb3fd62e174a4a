#include "platform/FileSource.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace camduel::platform {

FileSource::FileSource(std::string pathOrPattern, Pacing pacing, double fallbackFps)
    : pathOrPattern(std::move(pathOrPattern)), pacing(pacing), fallbackFps(fallbackFps) {}

FileSource::~FileSource() { close(); }

bool FileSource::open(int, int) {
    // The image-sequence reader reads every file at its own size; the
    // any-backend choice would pick FFmpeg's image reader, which sizes its
    // scaler from the first frame only. Video files go straight to FFmpeg,
    // without probing the other back ends (and the cameras they enumerate).
    sequence = parseSequencePattern(pathOrPattern);
    framesRead = 0;
    endReason.clear();
    std::error_code error;
    if (sequence) {
        // The reader starts at file 0, or at 1 when there is no file 0.
        firstNumber = std::filesystem::exists(sequence->pathOf(0), error) ? 0 : 1;
    } else if (pathOrPattern.find('%') != std::string::npos &&
               !std::filesystem::is_regular_file(pathOrPattern, error)) {
        // A pattern the sequence reader does not take; FFmpeg would read some
        // of them as its own kind of pattern, sizing every frame as the first.
        return false;
    }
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
    bool decodedOne = false;
    try {
        decodedOne = capture.read(decoded) && !decoded.empty();
    } catch (const cv::Exception&) {
        // The FFmpeg reader throws for some damaged streams (a decoded
        // picture whose rows are shorter than its width) instead of failing
        // the read: that frame is unreadable, and the source ends there.
        endReason = "frame " + std::to_string(framesRead) + " unreadable (the decoder failed on it)";
        capture.release();
        return false;
    }
    if (!decodedOne) {
        // The sequence reader counts its files when it opens, and a video's
        // header gives its length: a read that fails before the last frame is
        // a file that could not be decoded or a video cut short.
        if (framesRead < announcedFrames) {
            endReason = "frame " + std::to_string(framesRead) + " unreadable (" + std::to_string(announcedFrames) +
                        " announced)";
        } else if (sequence && sequence->numberInFileName()) {
            // The sequence reader counts files up to the first number that is
            // missing or no picture; files further on mean a gap, not the end.
            endReason = sequenceBreak(firstNumber + static_cast<int>(framesRead));
        }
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

std::string FileSource::sequenceBreak(int next) const {
    for (const SequenceFile& file : sequenceFilesOnDisk(*sequence)) {
        if (file.number < next) continue;
        if (file.number == next)
            return "frame " + std::to_string(next) + " unreadable ('" + file.path + "' is no picture)";
        return "frame " + std::to_string(next) + " missing (no '" + sequence->pathOf(next) + "', but '" + file.path +
               "' follows)";
    }
    return std::string();
}

void FileSource::close() {
    if (capture.isOpened()) capture.release();
}

}  // namespace camduel::platform
