#pragma once

// Capture library console output.
//
// Provides: quietCaptureLog(), which limits OpenCV's own log lines (its
// "[ WARN:...]" lines on standard error, such as the V4L2 warning when no
// camera opens) to errors, so a player sees the game's own lines.
// Relies on: OpenCV's global log level (opencv2/core/utils/logger.hpp), which
// OpenCV otherwise takes from the OPENCV_LOG_LEVEL environment variable.
// Limits on Linux: when the user has set OPENCV_LOG_LEVEL to anything but the
// empty string, the level is left as they chose it. Messages printed by the
// libraries below OpenCV (V4L2, GStreamer, FFmpeg) are not affected. Call it
// once at program start, before the camera is opened.

namespace camduel::platform {

void quietCaptureLog();

}  // namespace camduel::platform
