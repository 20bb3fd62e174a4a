#include "platform/CameraSource.h"

#include <string>

namespace camduel::platform {

namespace {

// An index written in decimal digits only, small enough for an int.
bool isIndex(const std::string& text) {
    if (text.empty() || text.size() > 6) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

CameraSource::CameraSource(int deviceIndex) : deviceIndex(deviceIndex) {}

CameraSource::CameraSource(const std::string& device)
    : deviceIndex(isIndex(device) ? std::stoi(device) : -1), devicePath(isIndex(device) ? "" : device) {}

CameraSource::~CameraSource() { close(); }

bool CameraSource::open(int requestedWidth, int requestedHeight) {
    const bool opened =
        deviceIndex >= 0 ? capture.open(deviceIndex, cv::CAP_V4L2) : capture.open(devicePath, cv::CAP_V4L2);
    if (!opened) return false;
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

std::string CameraSource::deviceNode() const {
    return deviceIndex >= 0 ? "/dev/video" + std::to_string(deviceIndex) : devicePath;
}

double CameraSource::framesPerSecond() const {
    if (!capture.isOpened()) return 0.0;
    const double fps = capture.get(cv::CAP_PROP_FPS);
    return fps > 0.0 && fps < 10000.0 ? fps : 0.0;
}

}  // namespace camduel::platform
