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
#include "src/Calibration.h"
#include "src/ColourRule.h"
#include "src/FloatBulk.h"
#include "src/OutlineAngles.h"
#include "src/RuleSegmentation.h"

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

using scene::minOutlinePoints;
constexpr int smoothingRadius = 50;
constexpr int smoothingWindow = 2 * smoothingRadius + 1;  // 101 points
constexpr double quarterTurn = 1.5707963267948966;

// F11 as the frame reports special keys: GLUT's key code plus 256.
constexpr int fullScreenKey = 256 + GLUT_KEY_F11;

constexpr int shotSteps = 10;
constexpr double shotStepLength = 15.0;
constexpr double hitDistance = 30.0;

// True when every coordinate is a whole number small enough that any sum of
// 101 of them, in any order, is exact in single precision.
bool hasSmallWholeCoordinates(const std::vector<Point>& points) {
    static_assert(sizeof(Point) == 3 * sizeof(float), "points are packed x, y, z triples");
    constexpr float limit = 65536.0f;  // 101 * 2^16 < 2^24
    return float_bulk::allWholeBelow(&points.data()->x, 3 * points.size(), limit);
}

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

void DuelApp::smoothOutline(const std::vector<Point>& in, std::vector<Point>& out) {
    const int n = static_cast<int>(in.size());
    out.assign(in.size(), Point());
    if (n == 0) return;

    if (n >= smoothingWindow && hasSmallWholeCoordinates(in)) {
        // Every partial sum is a whole number below 2^24, so single-precision
        // addition is exact in any order: a sliding window gives the same
        // bits as adding all 101 points for every output. The window sums go
        // to the output first and are divided all at once, vectorised (each
        // quotient correctly rounded, as the scalar division).
        float sumX = 0.0f, sumY = 0.0f, sumZ = 0.0f;
        for (int l = 0; l < smoothingWindow; ++l) {
            sumX += in[l].x;
            sumY += in[l].y;
            sumZ += in[l].z;
        }
        int centre = smoothingRadius;          // (k + 50) mod n
        int entering = smoothingWindow % n;    // (k + 101) mod n
        for (int k = 0; k < n; ++k) {
            Point& s = out[centre];
            s.x = sumX;
            s.y = sumY;
            s.z = sumZ;
            // The difference of two whole numbers below 2^16 is exact, and
            // so is the new window sum: one addition per step.
            sumX += in[entering].x - in[k].x;
            sumY += in[entering].y - in[k].y;
            sumZ += in[entering].z - in[k].z;
            if (++centre == n) centre = 0;
            if (++entering == n) entering = 0;
        }
        float_bulk::divideInPlace(&out.data()->x, 3 * in.size(), static_cast<float>(smoothingWindow));
        return;
    }

    // Fractional or huge coordinates: rounding depends on the order of the
    // additions, so add the 101 points in order for every output.
    for (int k = 0; k < n; ++k) {
        float sumX = 0.0f, sumY = 0.0f, sumZ = 0.0f;
        for (int l = 0; l < smoothingWindow; ++l) {
            const Point& p = in[(k + l) % n];
            sumX += p.x;
            sumY += p.y;
            sumZ += p.z;
        }
        Point& s = out[(k + smoothingRadius) % n];
        s.x = sumX / static_cast<float>(smoothingWindow);
        s.y = sumY / static_cast<float>(smoothingWindow);
        s.z = sumZ / static_cast<float>(smoothingWindow);
    }
}

namespace {

// The directions of one outline, stored in its points and left in angles as
// one contiguous array for the turn search.
void directionsInto(std::vector<Point>& points, std::vector<float>& angles) {
    static_assert(sizeof(Point) == 3 * sizeof(float), "points are packed x, y, z triples");
    angles.resize(points.size());
    outline_angles::outlineDirections(&points.data()->x, points.size(), angles.data());
}

}  // namespace

void DuelApp::assignDirections(std::vector<Point>& points) {
    thread_local std::vector<float> angles;
    directionsInto(points, angles);
}

Point DuelApp::sharpestTurn(const std::vector<Blob>& blobs) {
    Point aim;
    float best = -std::numeric_limits<float>::infinity();
    for (const Blob& blob : blobs) {
        const std::vector<Point>& points = blob.points;
        const size_t n = points.size();
        for (size_t l = 0; l < n; ++l) {
            const double angle = points[l].z;
            const double turn = angle - static_cast<double>(points[l + 1 == n ? 0 : l + 1].z);
            if (turn > best) {
                best = static_cast<float>(turn);
                aim.x = points[l].x;
                aim.y = points[l].y;
                aim.z = static_cast<float>(angle - quarterTurn);
            }
        }
    }
    return aim;
}

void DuelApp::findAim(ContourFinder& finder, Point& aim) {
    std::vector<Blob>& blobs = finder.blobs;

    std::vector<Blob>* dropped = nullptr;
    if (calibrating) {
        dropped = &finder == &redFinder ? &redDropped : &finder == &blueFinder ? &blueDropped : nullptr;
        if (dropped) dropped->clear();
    }

    size_t j = 0;
    while (j < blobs.size()) {
        if (blobs[j].points.size() < static_cast<size_t>(minOutlinePoints)) {
            if (dropped) dropped->push_back(std::move(blobs[j]));
            blobs.erase(blobs.begin() + static_cast<std::ptrdiff_t>(j));
            continue;
        }
        // The smoothed list replaces the blob's; the old one's buffer is
        // kept for the next blob's smoothing.
        thread_local std::vector<Point> smoothed;
        smoothOutline(blobs[j].points, smoothed);
        blobs[j].points.swap(smoothed);
        ++j;
    }

    // Directions, then the sharpest turn over all blobs with one running
    // best, as sharpestTurn does; each outline's search runs on its angles
    // while they are at hand in one array (a blob's directions depend only
    // on its own points).
    thread_local std::vector<float> angles;
    float best = -std::numeric_limits<float>::infinity();
    const Point* chosen = nullptr;
    for (Blob& blob : blobs) {
        directionsInto(blob.points, angles);
        const int64_t l = outline_angles::sharpestTurn(angles.data(), angles.size(), best);
        if (l >= 0) chosen = &blob.points[static_cast<size_t>(l)];
    }
    aim = Point();
    if (chosen != nullptr) {
        aim.x = chosen->x;
        aim.y = chosen->y;
        aim.z = static_cast<float>(static_cast<double>(chosen->z) - quarterTurn);
    }
}

void DuelApp::advanceShot(Point& shot, const Point& aim, bool shooterIsRed) {
    if (shotCountdown > 0) {
        --shotCountdown;
        const double heading = shot.z;
        shot.x = shot.x + static_cast<float>(shotStepLength * std::cos(heading));
        shot.y = shot.y + static_cast<float>(shotStepLength * std::sin(heading));
        return;
    }
    if (!isNoAim(aim)) (shooterIsRed ? laser1Sound : laser2Sound).play();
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
