#include "platform/CameraSource.h"

#include <algorithm>
#include <thread>
#include <utility>

CameraSource::CameraSource(int deviceIndex) : deviceIndex(deviceIndex) {}

CameraSource::~CameraSource() { close(); }

bool CameraSource::open(int requestedWidth, int requestedHeight) {
    if (!capture.open(deviceIndex, cv::CAP_V4L2)) return false;
    capture.set(cv::CAP_PROP_FRAME_WIDTH, requestedWidth);
    capture.set(cv::CAP_PROP_FRAME_HEIGHT, requestedHeight);
    // One queued buffer keeps latency at a frame; drivers that refuse it keep
    // their own minimum, which is harmless.
    capture.set(cv::CAP_PROP_BUFFERSIZE, 1);
    return capture.isOpened();
}

bool CameraSource::read(cv::Mat& bgrFrame) {
    if (!capture.isOpened()) return false;
    return capture.read(bgrFrame) && !bgrFrame.empty();
}

void CameraSource::close() {
    if (capture.isOpened()) capture.release();
}

std::string CameraSource::deviceNode() const { return "/dev/video" + std::to_string(deviceIndex); }

namespace {
// A printf pattern such as "f_%04d.png" names an image sequence.
bool isSequencePattern(const std::string& path) {
    for (size_t k = path.find('%'); k != std::string::npos; k = path.find('%', k + 1)) {
        size_t m = k + 1;
        while (m < path.size() && path[m] >= '0' && path[m] <= '9') ++m;
        if (m < path.size() && path[m] == 'd') return true;
    }
    return false;
}
}  // namespace

FileSource::FileSource(std::string pathOrPattern, Pacing pacing, double fallbackFps)
    : pathOrPattern(std::move(pathOrPattern)), pacing(pacing), fallbackFps(fallbackFps) {}

FileSource::~FileSource() { close(); }

bool FileSource::open(int, int) {
    if (!capture.open(pathOrPattern, cv::CAP_ANY)) return false;
    // Image sequences carry no rate (the reader reports a made-up one), and
    // some containers report nonsense.
    fps = isSequencePattern(pathOrPattern) ? 0.0 : capture.get(cv::CAP_PROP_FPS);
    if (!(fps > 0.0 && fps < 1000.0)) fps = fallbackFps > 0.0 ? fallbackFps : 30.0;
    // A paced read waits one frame interval, and closing the grabber waits for
    // the read in progress: at least one frame a second keeps that short.
    fps = std::min(std::max(fps, 1.0), 1000.0);
    started = false;
    return capture.isOpened();
}

bool FileSource::read(cv::Mat& bgrFrame) {
    if (!capture.isOpened()) return false;
    if (pacing == Pacing::SourceFrameRate) {
        // Deadlines advance from the first frame rather than from each read,
        // so time spent by the reader does not accumulate as drift.
        auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / fps));
        auto now = std::chrono::steady_clock::now();
        if (!started) {
            nextDue = now;
            started = true;
        } else {
            nextDue += interval;
            if (nextDue > now) std::this_thread::sleep_until(nextDue);
            else nextDue = now;  // a slow reader does not get a burst afterwards
        }
    }
    return capture.read(bgrFrame) && !bgrFrame.empty();
}

void FileSource::close() {
    if (capture.isOpened()) capture.release();
}
