// OpenCV's log level after quietCaptureLog, for the values a user may have
// given OPENCV_LOG_LEVEL. OpenCV reads that variable while it loads, so every
// case starts the probe program afresh with its own environment.
#include <gtest/gtest.h>

#include <opencv2/core/utils/logger.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

using cv::utils::logging::LogLevel;

namespace {
// Starts the probe with the variable set or cleared and returns the level
// it reports (-1 when it could not run).
int levelInChild(const char* userValue) {
    const pid_t child = fork();
    if (child == 0) {
        if (userValue == nullptr) {
            unsetenv("OPENCV_LOG_LEVEL");
        } else {
            setenv("OPENCV_LOG_LEVEL", userValue, 1);
        }
        execl(CAPTURE_LOG_PROBE, CAPTURE_LOG_PROBE, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}
}  // namespace

TEST(CaptureLog, ErrorsOnlyUnlessTheUserChoseALevel) {
    struct Case {
        const char* name;
        const char* userValue;  // nullptr: not set
        LogLevel expected;
    };
    const Case cases[] = {
        {"not set", nullptr, cv::utils::logging::LOG_LEVEL_ERROR},
        {"set but empty", "", cv::utils::logging::LOG_LEVEL_ERROR},
        {"user asks for warnings", "WARNING", cv::utils::logging::LOG_LEVEL_WARNING},
        {"user asks for info", "INFO", cv::utils::logging::LOG_LEVEL_INFO},
        {"user asks for silence", "SILENT", cv::utils::logging::LOG_LEVEL_SILENT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(levelInChild(c.userValue), static_cast<int>(c.expected)) << c.name;
    }
}
