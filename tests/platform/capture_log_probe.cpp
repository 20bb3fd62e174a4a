// Calls quietCaptureLog as the programs do at start and exits with the log
// level OpenCV then reports. Run by CaptureLogTest with varied environments.
#include <opencv2/core/utils/logger.hpp>

#include "platform/CaptureLog.h"

using namespace camduel::platform;

int main() {
    camduel::platform::quietCaptureLog();
    return static_cast<int>(cv::utils::logging::getLogLevel());
}
