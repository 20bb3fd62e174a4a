#include "core/DuelGame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "core/Calibration.h"
#include "core/ColourRule.h"
#include "core/NumberText.h"
#include "core/RuleSegmentation.h"

namespace camduel::core {

namespace {

constexpr double shotStepLength = 15.0;
constexpr double hitDistance = 30.0;

static_assert(2 + 2 * DuelGame::maxBlobs <= StepSounds::capacity,
              "a step starts two lasers and at most one explosion per blob");

}  // namespace

DuelGame::DuelGame()
    : redMask(framePixels, 0), blueMask(framePixels, 0), lastFrame(3 * static_cast<std::size_t>(framePixels), 0) {}

StepSounds DuelGame::step(const RgbView& frame) {
    StepSounds sounds;
    if (frame.pixels == nullptr || frame.width != frameWidth || frame.height != frameHeight ||
        frame.rowStride < 3 * frameWidth) {
        return sounds;
    }
    // The frame is kept for the calibration view's picture, read-out and
    // eyedropper.
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(frameWidth);
    for (int y = 0; y < frameHeight; ++y)
        std::memcpy(&lastFrame[rowBytes * static_cast<std::size_t>(y)], frame.pixels + y * frame.rowStride, rowBytes);
    ++framesStepped;

    segmentFrame(RgbView{lastFrame.data(), frameWidth, frameHeight, static_cast<std::ptrdiff_t>(rowBytes)});

    blueFinder.findBlobs(ConstMaskView{blueMask.data(), frameWidth, frameHeight, frameWidth}, minBlobArea, maxBlobArea,
                         maxBlobs, /*findHoles=*/false, /*useApproximation=*/false);
    redFinder.findBlobs(ConstMaskView{redMask.data(), frameWidth, frameHeight, frameWidth}, minBlobArea, maxBlobArea,
                        maxBlobs, /*findHoles=*/false, /*useApproximation=*/false);

    // The outlines set aside are kept only while the view is on, so the game
    // does no extra work with it off.
    blueAim = findAim(blueFinder.blobs, blueBlobs, calibrating ? &blueDropped : nullptr, aimBuffers);
    redAim = findAim(redFinder.blobs, redBlobs, calibrating ? &redDropped : nullptr, aimBuffers);

    advanceShot(blueShot, blueAim, false, sounds);
    advanceShot(redShot, redAim, true, sounds);

    testHits(blueBlobs, redShot, true, sounds);
    testHits(redBlobs, blueShot, false, sounds);
    return sounds;
}

void DuelGame::segmentFrame(const RgbView& frame) {
    // Each rule is a box, so its six strict comparisons on byte values come
    // down to one inclusive range per channel; one vectorised pass then
    // writes both masks, with the same verdicts as comparing every pixel in
    // the rules' order, for any offsets.
    using namespace rule_segmentation;
    const ChannelRanges red = rangesOf(colour_rule::ColourRule(colour_rule::redBase, redAdj));
    const ChannelRanges blue = rangesOf(colour_rule::ColourRule(colour_rule::blueBase, bluAdj));
    if (frame.rowStride == 3 * frameWidth) {
        segment(frame.pixels, framePixels, red, blue, Outputs{redMask.data(), blueMask.data(), nullptr, nullptr});
        return;
    }
    for (int y = 0; y < frameHeight; ++y) {
        const std::size_t row = static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(y);
        segment(frame.pixels + y * frame.rowStride, frameWidth, red, blue,
                Outputs{redMask.data() + row, blueMask.data() + row, nullptr, nullptr});
    }
}

void DuelGame::advanceShot(Point& shot, const Point& aim, bool shooterIsRed, StepSounds& sounds) {
    if (shotCountdown > 0) {
        --shotCountdown;
        const double heading = shot.z;
        shot.x = shot.x + static_cast<float>(shotStepLength * std::cos(heading));
        shot.y = shot.y + static_cast<float>(shotStepLength * std::sin(heading));
        return;
    }
    if (!isNoAim(aim)) sounds.add(shooterIsRed ? Sound::redLaser : Sound::blueLaser);
    shotCountdown = shotSteps;
    shot = aim;
}

void DuelGame::testHits(const std::vector<Blob>& opponentBlobs, const Point& shot, bool shooterIsRed,
                        StepSounds& sounds) {
    bool& opponentHit = shooterIsRed ? blueHit : redHit;
    // Every blob overwrites the flag, so it ends up telling whether the LAST
    // blob was hit, even when an earlier one was (its explosion still plays).
    // The flash follows that flag; with no blobs the flag keeps its value.
    for (const Blob& blob : opponentBlobs) {
        const double dx = std::fabs(static_cast<double>(blob.centroid.x) - static_cast<double>(shot.x));
        const double dy = std::fabs(static_cast<double>(blob.centroid.y) - static_cast<double>(shot.y));
        if (dx < hitDistance && dy < hitDistance) {
            sounds.add(Sound::explosion);
            opponentHit = true;
        } else {
            opponentHit = false;
        }
    }
}

std::string DuelGame::offsetLine(bool red, int index) const {
    // The value as a standard output stream writes a float by default.
    return std::string(red ? "redAdj[" : "bluAdj[") + std::to_string(index) +
           "]: " + generalNumber((red ? redAdj : bluAdj)[index]);
}

std::vector<std::string> DuelGame::allOffsetLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < 6; ++i) {
        const std::string k = std::to_string(i);
        lines.push_back("redAdj[" + k + "]: " + generalNumber(redAdj[i]) + "\tbluAdj[" + k +
                        "]: " + generalNumber(bluAdj[i]));
    }
    return lines;
}

InputResult DuelGame::keyPressed(int key) {
    InputResult result;
    if (key == '\t') {
        calibrating = !calibrating;
        if (calibrating) {
            // Nothing from an earlier time on: wait for the next frame.
            calibrationView.forgetFrame();
            redDropped.clear();
            blueDropped.clear();
        }
        return result;
    }
    if (calibrating && key == calibration::resetKey) {
        std::fill(std::begin(redAdj), std::end(redAdj), 0.0f);
        std::fill(std::begin(bluAdj), std::end(bluAdj), 0.0f);
        result.consoleLines = allOffsetLines();
        return result;
    }

    for (int i = 0; i < 6; ++i) {
        float* offset = nullptr;
        bool red = false;
        float step = 0.0f;
        if (key == calibration::redRaiseKeys[i] || key == calibration::redLowerKeys[i]) {
            offset = &redAdj[i];
            red = true;
            step = key == calibration::redRaiseKeys[i] ? 5.0f : -5.0f;
        } else if (key == calibration::blueRaiseKeys[i] || key == calibration::blueLowerKeys[i]) {
            offset = &bluAdj[i];
            step = key == calibration::blueRaiseKeys[i] ? 5.0f : -5.0f;
        }
        if (offset != nullptr) {
            *offset += step;
            result.consoleLines.push_back(offsetLine(red, i));
            return result;
        }
    }

    if (key == '[') {
        result.consoleLines = allOffsetLines();
    } else if (key == 'p') {
        result.openCameraSettings = true;
    }
    return result;
}

void DuelGame::pointerMoved(int windowX, int windowY) {
    if (!calibrating) return;
    hovering = true;
    hoverWindowX = windowX;
    hoverWindowY = windowY;
}

// The pointer left the window: nothing is pointed at any more.
void DuelGame::pointerExited() { hovering = false; }

InputResult DuelGame::pointerPressed(int windowX, int windowY, PointerButton button) {
    if (!calibrating || (button != PointerButton::left && button != PointerButton::right)) return InputResult();
    return eyedrop(windowX, windowY, button == PointerButton::left);
}

// The eyedropper widens the clicked player's rule just enough to pass the
// pixels around the click, and writes each moved offset as its key would.
InputResult DuelGame::eyedrop(int windowX, int windowY, bool red) {
    InputResult result;
    if (!calibrationView.pickAround(lastFrame.data(), windowX, windowY, picked)) return result;
    float* offsets = red ? redAdj : bluAdj;
    const calibration::Widening w = calibration::widenToPass(red ? colour_rule::redBase : colour_rule::blueBase,
                                                             offsets, picked.data(), picked.size() / 3);
    for (int k = 0; k < calibration::comparisonCount; ++k) {
        if (!w.changed[k]) continue;
        offsets[k] = w.offsets[k];
        result.consoleLines.push_back(offsetLine(red, k));
    }
    return result;
}

}  // namespace camduel::core
