#include "src/replay/ReplayWindowApp.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "frame/FrameLoop.h"
#include "frame/Runner.h"
#include "platform/Screenshot.h"
#include "src/replay/ReplayInput.h"
#include "src/replay/ReplayStart.h"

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
    // Every frame of the input is shown; the source sets the pace. A live
    // camera runs as in the game: the newest frame wins.
    grabber.setLockstep(options.camera.empty());
    if (!options.recordPattern.empty()) recorder.emplace(options.recordPattern);
}

void ReplayWindowApp::setup() {
    DuelApp::setup();
    applyStartSettings(*this, options);
}

void ReplayWindowApp::update() {
    DuelApp::update();
    if (grabber.hasNewFrame()) {
        if (recorder) recorder->record(grabber.getFramePixels(), grabber.getWidth(), grabber.getHeight());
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
        endProgram(options.snapshots.empty() && !(recorder && recorder->failed()) ? 0 : 1);
    }
}

void ReplayWindowApp::exit() {
    if (!recorder || !recorder->failed()) return;
    // The frame ends the program with status 0 here and this hook runs inside
    // that exit; the recording failure changes the status to 1, after the
    // output the game wrote has been flushed.
    std::cout.flush();
    std::fflush(nullptr);
    _exit(1);
}

}  // namespace camduel
