#include "platform/CameraSource.h"

#include <string>

namespace camduel::platform {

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

}  // namespace camduel::platform
