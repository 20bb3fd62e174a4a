#pragma once

// The window of a program under test, through the xwin helper: found by the
// process that made it, so that neither another test's window nor the not
// yet destroyed window of a program that has just ended is taken for it;
// read back from the window's own picture once the program has drawn it, and
// read until it shows what the test awaits.

#include <opencv2/imgcodecs.hpp>

#include <cstdlib>

#include "Process.h"

// Whether there is an X display for the window cases to use.
inline bool haveDisplay() { return std::getenv("DISPLAY") != nullptr && *std::getenv("DISPLAY") != '\0'; }

// The id of the mapped top-level window of the given client size that the
// process made; empty when the process ended, or the limit passed, first.
inline std::string windowOf(Process& process, int width = 1024, int height = 768,
                            std::chrono::milliseconds limit = hangLimit) {
    std::string id;
    waitUntil(
        [&] {
            // xwin waits for the window to be mapped; a short wait each time
            // lets a process that ends without a window end the search.
            auto [found, status] = runCommand(
                {XWIN_BIN, "find", std::to_string(width), std::to_string(height), "1000", std::to_string(process.pid)});
            if (status == 0) id = found;
            return status == 0 || !process.running();
        },
        limit);
    return id;
}

// The window's client area read back as BGR once the program has drawn into
// it again, whatever lies over it; empty on failure. X reads no pixels off
// the screen: move the window wholly onto it first.
inline cv::Mat readWindowPicture(const std::string& id, const std::string& dir) {
    const std::string file = dir + "/window.ppm";
    if (runCommand({XWIN_BIN, "grab", id, file}).second != 0) return cv::Mat();
    return cv::imread(file, cv::IMREAD_COLOR);
}

// Reads the window until its picture passes the check or the limit has
// passed, and returns the last reading: a program shows its picture only once
// its start-up is done, which takes long on a busy machine, and a reading may
// still show the screen it was copied from.
template <typename Check>
cv::Mat awaitWindowPicture(const std::string& id, const std::string& dir, Check shows,
                           std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    cv::Mat picture;
    waitUntil(
        [&] {
            picture = readWindowPicture(id, dir);
            return !picture.empty() && shows(picture);
        },
        limit);
    return picture;
}
