#include "src/replay/ReplayWindowApp.h"

#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "frame/FrameLoop.h"
#include "frame/Runner.h"
#include "platform/Screenshot.h"
#include "src/replay/ReplayInput.h"

namespace camduel {

using namespace camduel::frame;
using namespace camduel::platform;
using namespace camduel::vision;

namespace {

// Saves what the window shows now (before the frame swaps it) as a PNG file.
bool saveWindow(const std::string& file) {
    const int width = getWindowWidth(), height = getWindowHeight();
    std::vector<unsigned char> rgb = readWindowPixelsRgb(width, height);
    if (rgb.empty()) return false;
    cv::Mat bgr;
    cv::cvtColor(cv::Mat(height, width, CV_8UC3, rgb.data()), bgr, cv::COLOR_RGB2BGR);
    try {
        return cv::imwrite(file, bgr);
    } catch (const cv::Exception&) {
        return false;
    }
}

}  // namespace

ReplayWindowApp::ReplayWindowApp(const ReplayOptions& options) : options(options) {
    grabber.setFrameSource(makeReplaySource(options, true));
    // Every frame of the input is shown; the source sets the pace.
    grabber.setLockstep(true);
}

void ReplayWindowApp::update() {
    DuelApp::update();
    if (grabber.hasNewFrame()) {
        drawnFrame = processedFrames++;
        if (options.frames > 0 && processedFrames >= options.frames) endAfterDraw = true;
    } else if (!grabber.isOpen() || grabber.sourceFinished()) {
        endAfterDraw = true;
    }
}

void ReplayWindowApp::draw() {
    DuelApp::draw();
    auto snapshot = options.snapshots.find(drawnFrame);
    if (snapshot != options.snapshots.end()) {
        const std::string file = snapshot->second;
        options.snapshots.erase(snapshot);
        if (!saveWindow(file)) {
            endProgram(reportFailure({1, "cannot write snapshot '" + file + "'"}));
            return;
        }
    }
    if (endAfterDraw) {
        for (const auto& missed : options.snapshots)
            reportFailure({1, "the input ended before frame " + std::to_string(missed.first) + "; '" + missed.second +
                              "' not written"});
        endProgram(options.snapshots.empty() ? 0 : 1);
    }
}

}  // namespace camduel
