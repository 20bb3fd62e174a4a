#include "platform/FileSource.h"

#include <utility>

#include "platform/FileNames.h"

namespace camduel::platform {

FileSource::FileSource(std::string pathOrPattern, Pacing pacing, double fallbackFps)
    : pathOrPattern(std::move(pathOrPattern)), pacing(pacing), fallbackFps(fallbackFps) {}

FileSource::~FileSource() { close(); }

bool FileSource::open(int, int) {
    if (!capture.open(pathOrPattern, cv::CAP_ANY)) return false;
    // Image sequences carry no rate (the reader reports a made-up one), and
    // some containers report nonsense.
    double fps = isSequencePattern(pathOrPattern) ? 0.0 : capture.get(cv::CAP_PROP_FPS);
    if (!(fps > 0.0 && fps < kMaxFramesPerSecond)) fps = fallbackFps > 0.0 ? fallbackFps : 30.0;
    pacer = FramePacer(fps);
    return capture.isOpened();
}

bool FileSource::read(cv::Mat& bgrFrame) {
    if (!capture.isOpened()) return false;
    if (pacing == Pacing::SourceFrameRate) pacer.waitForFrame();
    return capture.read(bgrFrame) && !bgrFrame.empty();
}

void FileSource::close() {
    if (capture.isOpened()) capture.release();
}

}  // namespace camduel::platform
