/*
 * Plays the replay in the game's window by wrapping the game's setup, update, draw and key
 * handling. update counts and records each new frame and notes when the input is over; draw then
 * saves a snapshot due for that frame and only afterwards ends the program, so the last frame is
 * still shown. The ways out handled here meet in finish, which reports snapshots that were never
 * taken and settles the exit status.
 */
#include "replay/ReplayWindowApp.h"

#include <GL/freeglut.h>

#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "framework/FrameLoop.h"
#include "framework/Runner.h"
#include "platform/FileWrite.h"
#include "platform/Screenshot.h"
#include "replay/ReplayInput.h"
#include "replay/ReplayStart.h"

namespace camduel {

using namespace camduel::framework;
using namespace camduel::platform;

namespace {

constexpr int escapeKey = 27;

// Saves what the window shows now (before the frame swaps it) as an image
// file: encoded in memory, then written whole beside the target and renamed,
// so the target is either complete or untouched. Empty on success.
std::string saveWindow(const std::string& file) {
    const int width = getWindowWidth(), height = getWindowHeight();
    std::vector<unsigned char> rgb = readWindowPixelsRgb(width, height);
    if (rgb.empty()) return "the window has no pixels";
    cv::Mat bgr;
    // The inner Mat only borrows the pixels in rgb; the conversion fills bgr with its own copy, in
    // the channel order imencode expects.
    cv::cvtColor(cv::Mat(height, width, CV_8UC3, rgb.data()), bgr, cv::COLOR_RGB2BGR);
    std::vector<unsigned char> encoded;
    const std::string::size_type dot = file.find_last_of('.');
    try {
        if (dot == std::string::npos || !cv::imencode(file.substr(dot), bgr, encoded)) return "cannot encode the image";
    } catch (const cv::Exception&) {
        return "cannot encode the image";
    }
    return replaceFile(file, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
}

void onWindowClosed() {
    // Once an end is under way, finish must not run again, or missed snapshots would be reported
    // twice.
    if (programIsEnding()) return;
    if (auto* app = dynamic_cast<ReplayWindowApp*>(getCurrentApp())) app->finish(0, "the window was closed");
    endProgram();
}

}  // namespace

// The member is a copy of its own, from which draw erases snapshots as they are taken.
ReplayWindowApp::ReplayWindowApp(const ReplayOptions& options) : options(options) {
    matchHitsToWin = options.matchHitsToWin;
    grabber.setFrameSource(makeReplaySource(options, true));
    // Every frame of the input is shown; the source sets the pace. A live
    // camera runs as in the game: the newest frame wins.
    grabber.setLockstep(options.camera.empty());
    if (!options.recordPattern.empty()) recorder.emplace(options.recordPattern);
}

void ReplayWindowApp::setup() {
    DuelApp::setup();
    applyStartSettings(*this, options);
    // Replaces the frame's close handler, which would end with status 0.
    glutCloseFunc(onWindowClosed);
}

void ReplayWindowApp::update() {
    DuelApp::update();
    if (grabber.hasNewFrame()) {
        if (recorder) recorder->record(grabber.getFramePixels(), grabber.getWidth(), grabber.getHeight());
        // drawnFrame is 0-based and processedFrames a count: after the third frame they are 2 and
        // 3, so '--frames 3' ends after drawing frame 2.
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
        // Erased before saving, so a failed save is not reported a second time by finish as a
        // frame that never came. The file name is copied first because erasing invalidates the
        // iterator.
        options.snapshots.erase(snapshot);
        const std::string failure = saveWindow(file);
        if (!failure.empty()) {
            finish(reportFailure({1, "cannot write snapshot '" + file + "': " + failure}), "the replay stopped");
            return;
        }
    }
    if (endAfterDraw) {
        const std::string failure = grabber.sourceFailure();
        if (!failure.empty()) {
            finish(reportFailure(
                       {3, failure + "; replay stopped after " + std::to_string(processedFrames) + " frames"}),
                   "the replay stopped");
            return;
        }
        finish(0, "the input ended");
    }
}

void ReplayWindowApp::keyPressed(int key) {
    DuelApp::keyPressed(key);
    // finish turns this 0 into 1, as owesFailure has just held.
    if (key == escapeKey && owesFailure()) finish(0, "Escape ended the replay");
}

// Any snapshot still in the map has not been taken yet.
bool ReplayWindowApp::owesFailure() const { return !options.snapshots.empty() || (recorder && recorder->failed()); }

void ReplayWindowApp::finish(int status, const std::string& before) {
    for (const auto& missed : options.snapshots)
        reportFailure(
            {1, before + " before frame " + std::to_string(missed.first) + "; '" + missed.second + "' not written"});
    // Only a status of 0 is raised to 1; a 3 for a broken input stays 3 even when snapshots were
    // missed.
    endProgram(status == 0 && owesFailure() ? 1 : status);
}

}  // namespace camduel
