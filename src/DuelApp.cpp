#include "src/DuelApp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <iterator>
#include <limits>

#include <GL/freeglut.h>

#include "frame/DrawState.h"
#include "frame/Runner.h"
#include "core/Calibration.h"
#include "core/ColourRule.h"
#include "core/RuleSegmentation.h"

namespace camduel {

using namespace camduel::frame;
using namespace camduel::platform;
using namespace camduel::vision;

namespace {

// Blob search: outer outlines with every point, areas strictly between the
// two bounds, the ten largest.
constexpr int minBlobArea = 20;
constexpr int maxBlobArea = 27200;
constexpr int maxBlobs = 10;

// F11 as the frame reports special keys: GLUT's key code plus 256.
constexpr int fullScreenKey = 256 + GLUT_KEY_F11;

constexpr int shotSteps = 10;
constexpr double shotStepLength = 15.0;
constexpr double hitDistance = 30.0;

}  // namespace

void DuelApp::setup() {
    laser1Sound.load("laser1.wav", false);
    laser2Sound.load("laser2.wav", false);
    explodeSound.load("explode.wav", false);
    cameraFailed = !grabber.openCamera(frameWidth, frameHeight, true);
    maskColorImg.allocate(frameWidth, frameHeight);
    blueMaskPixels.reset(new unsigned char[maskBytes]);
    redMaskPixels.reset(new unsigned char[maskBytes]);
    redGrayImg.allocate(frameWidth, frameHeight);
    blueGrayImg.allocate(frameWidth, frameHeight);
    blueHit = false;
    redHit = false;
    shotCountdown = 0;
    for (int i = 0; i < 6; ++i) {
        redAdj[i] = 0.0f;
        bluAdj[i] = 0.0f;
    }
}

void DuelApp::update() {
    setBackgroundColor(100, 100, 100);
    grabber.pollFrame();
    if (!grabber.hasNewFrame()) return;

    segmentFrame(grabber.getFramePixels());

    blueFinder.findBlobs(blueGrayImg, minBlobArea, maxBlobArea, maxBlobs, /*findHoles=*/false,
                         /*useApproximation=*/false);
    redFinder.findBlobs(redGrayImg, minBlobArea, maxBlobArea, maxBlobs, /*findHoles=*/false,
                        /*useApproximation=*/false);

    findAim(blueFinder, blueAim);
    findAim(redFinder, redAim);

    advanceShot(blueShot, blueAim, false);
    advanceShot(redShot, redAim, true);

    testHits(blueFinder, redShot, true);
    testHits(redFinder, blueShot, false);
}

namespace {

// Whether the segmentation may write a grey image directly: the whole image,
// frame-sized, contiguous, with no narrower region of interest.
bool writableWhole(GrayscaleImage& image) {
    const Rectangle roi = image.getROI();
    return image.getWidth() == static_cast<float>(DuelApp::frameWidth) &&
           image.getHeight() == static_cast<float>(DuelApp::frameHeight) && image.getPixels() != nullptr &&
           roi.x == 0.0f && roi.y == 0.0f && roi.width == static_cast<float>(DuelApp::frameWidth) &&
           roi.height == static_cast<float>(DuelApp::frameHeight);
}

}  // namespace

void DuelApp::segmentFrame(const unsigned char* pixels) {
    // Each rule is a box, so its six strict comparisons on byte values come
    // down to one inclusive range per channel; one vectorised pass then
    // writes both grey images and both masks, with the same verdicts as
    // comparing every pixel in the rules' order, for any offsets.
    using namespace rule_segmentation;
    const ChannelRanges red = rangesOf(colour_rule::ColourRule(colour_rule::redBase, redAdj));
    const ChannelRanges blue = rangesOf(colour_rule::ColourRule(colour_rule::blueBase, bluAdj));
    constexpr int pixelCount = frameWidth * frameHeight;
    if (writableWhole(redGrayImg) && writableWhole(blueGrayImg)) {
        segment(pixels, pixelCount, red, blue,
                Outputs{redGrayImg.getPixels(), blueGrayImg.getPixels(), redMaskPixels.get(), blueMaskPixels.get()});
        return;
    }
    // Grey images of another shape (never the game's own): masks first, then
    // the colour image's copy and conversion, with their checks and messages.
    std::vector<unsigned char> scratch(2 * pixelCount);
    segment(pixels, pixelCount, red, blue,
            Outputs{scratch.data(), scratch.data() + pixelCount, redMaskPixels.get(), blueMaskPixels.get()});
    maskColorImg.setFromPixels(redMaskPixels.get(), frameWidth, frameHeight);
    redGrayImg = maskColorImg;
    maskColorImg.setFromPixels(blueMaskPixels.get(), frameWidth, frameHeight);
    blueGrayImg = maskColorImg;
}

void DuelApp::findAim(ContourFinder& finder, Point& aim) {
    std::vector<Blob>* dropped = nullptr;
    if (calibrating) dropped = &finder == &redFinder ? &redDropped : &finder == &blueFinder ? &blueDropped : nullptr;
    std::vector<Blob> found;
    found.swap(finder.blobs);
    aim = core::findAim(found, finder.blobs, dropped, aimBuffers);
}

void DuelApp::advanceShot(Point& shot, const Point& aim, bool shooterIsRed) {
    if (shotCountdown > 0) {
        --shotCountdown;
        const double heading = shot.z;
        shot.x = shot.x + static_cast<float>(shotStepLength * std::cos(heading));
        shot.y = shot.y + static_cast<float>(shotStepLength * std::sin(heading));
        return;
    }
    if (!core::isNoAim(aim)) (shooterIsRed ? laser1Sound : laser2Sound).play();
    shotCountdown = shotSteps;
    shot = aim;
}

void DuelApp::testHits(ContourFinder& finder, const Point& shot, bool shooterIsRed) {
    bool& opponentHit = shooterIsRed ? blueHit : redHit;
    // Every blob overwrites the flag, so it ends up telling whether the LAST
    // blob was hit, even when an earlier one was (its explosion still plays).
    // The flash follows that flag; with no blobs the flag keeps its value.
    for (size_t i = 0; i < finder.blobs.size(); ++i) {
        const Point& centroid = finder.blobs[i].centroid;
        const double dx = std::fabs(static_cast<double>(centroid.x) - static_cast<double>(shot.x));
        const double dy = std::fabs(static_cast<double>(centroid.y) - static_cast<double>(shot.y));
        if (dx < hitDistance && dy < hitDistance) {
            explodeSound.play();
            opponentHit = true;
        } else {
            opponentHit = false;
        }
    }
}

void DuelApp::keyPressed(int key) {
    if (key == fullScreenKey) {
        toggleFullScreen();
        return;
    }
    if (key == '\t') {
        calibrating = !calibrating;
        if (calibrating) {
            // Nothing from an earlier time on: wait for the next frame.
            calibrationView.forgetFrame();
            redDropped.clear();
            blueDropped.clear();
        }
        return;
    }
    if (calibrating && key == calibration::resetKey) {
        std::fill(std::begin(redAdj), std::end(redAdj), 0.0f);
        std::fill(std::begin(bluAdj), std::end(bluAdj), 0.0f);
        printAllOffsets();
        return;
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
            printOffset(red, i);
            return;
        }
    }

    if (key == '[') {
        printAllOffsets();
    } else if (key == 'p') {
        grabber.openSettingsDialog();
    }
}

void DuelApp::printOffset(bool red, int index) const {
    std::cout << (red ? "redAdj[" : "bluAdj[") << index << "]: " << (red ? redAdj : bluAdj)[index] << std::endl;
}

void DuelApp::printAllOffsets() const {
    for (int i = 0; i < 6; ++i) {
        std::cout << "redAdj[" << i << "]: " << redAdj[i] << "\tbluAdj[" << i << "]: " << bluAdj[i] << std::endl;
    }
}

void DuelApp::windowResized(int, int) {}

void DuelApp::mouseMoved(int x, int y) {
    if (!calibrating) return;
    hovering = true;
    hoverWindowX = x;
    hoverWindowY = y;
}

void DuelApp::mouseDragged(int, int, int) {}

void DuelApp::mousePressed(int x, int y, int button) {
    if (!calibrating) return;
    constexpr int leftButton = 0, rightButton = 2;  // GLUT's button numbers
    if (button == leftButton || button == rightButton) eyedrop(x, y, button == leftButton);
}

void DuelApp::mouseReleased(int, int, int) {}

// The pointer left the window: nothing is pointed at any more.
void DuelApp::mouseExited() { hovering = false; }

}  // namespace camduel
