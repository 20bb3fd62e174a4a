/*
 * Sets OpenCV's process-wide log threshold in code, giving way to a level already named in the
 * environment.
 */
#include "platform/CaptureLog.h"

#include <opencv2/core/utils/logger.hpp>

#include <cstdlib>

namespace camduel::platform {

void quietCaptureLog() {
    const char* chosen = std::getenv("OPENCV_LOG_LEVEL");
    if (chosen != nullptr && chosen[0] != '\0') return;
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
}

}  // namespace camduel::platform
