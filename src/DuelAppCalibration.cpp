// The calibration view's part of DuelApp: its picture, drawn instead of the
// scene while the view is on, and the eyedropper behind the mouse clicks.
// Only pixels the player can see count: the read-out and the eyedropper skip
// camera rows under the panel.

#include <algorithm>

#include "frame/Runner.h"
#include "platform/Draw.h"
#include "src/DuelApp.h"

namespace camduel {

using namespace camduel::frame;
using namespace camduel::platform;
using namespace camduel::vision;

namespace {
// The eyedropper samples a square of this many camera pixels each side of
// the clicked one (5x5), so one odd pixel does not decide the rule.
constexpr int eyedropperRadius = 2;
}  // namespace

void DuelApp::drawCalibration() {
    // The picture follows the frames the game segments: it is rebuilt on the
    // pass after an update that took a new frame, from that frame's masks.
    if (grabber.hasNewFrame() && redMaskPixels && blueMaskPixels) {
        calibrationView.showFrame(grabber.getFramePixels(), redMaskPixels.get(), blueMaskPixels.get());
    }

    pushMatrix();
    scaleBy(scene::cameraToWindow, scene::cameraToWindow, 1.0f);
    calibrationView.drawPicture();
    CalibrationView::drawOutlines(blueFinder.blobs, blueDropped);
    CalibrationView::drawOutlines(redFinder.blobs, redDropped);
    drawAimMarks(redShot, redAim);
    drawAimMarks(blueShot, blueAim);
    popMatrix();

    PanelInput panel;
    panel.redOffsets = redAdj;
    panel.blueOffsets = bluAdj;
    panel.red = outlineStats(redFinder.blobs, redDropped, calibrationView.redMaskPixels());
    panel.red.tooSmall = redFinder.tooSmallCount;
    panel.red.tooLarge = redFinder.tooLargeCount;
    panel.blue = outlineStats(blueFinder.blobs, blueDropped, calibrationView.blueMaskPixels());
    panel.blue.tooSmall = blueFinder.tooSmallCount;
    panel.blue.tooLarge = blueFinder.tooLargeCount;
    // The grabber's facts, asked once per display pass and only with the view on.
    const VideoGrabber::SourceFacts facts = grabber.sourceFacts();
    cameraFacts.device = facts.deviceNode.empty() ? "none" : facts.deviceNode;
    cameraFacts.width = facts.nativeWidth;
    cameraFacts.height = facts.nativeHeight;
    cameraFacts.framesPerSecond =
        facts.reportedFramesPerSecond > 0.0 ? facts.reportedFramesPerSecond : facts.measuredFramesPerSecond;
    panel.camera = cameraFacts;
    // The frame already smooths the rate of its display passes.
    panel.displayPassesPerSecond = getSmoothedFrameRate();
    // The panel keeps clear of the pointer, so the pixel pointed at shows.
    const CalibrationView::PanelPlace place = CalibrationView::panelPlaceFor(hovering, hoverWindowY);
    int x = 0, y = 0;
    if (hovering && calibrationView.hasPicture() && CalibrationView::cameraPixelAt(hoverWindowX, hoverWindowY, x, y) &&
        CalibrationView::showsCameraRow(y, place)) {
        const unsigned char* p = grabber.getFramePixels() + 3 * (frameWidth * y + x);
        panel.hovering = true;
        panel.hoverX = x;
        panel.hoverY = y;
        panel.hoverR = p[0];
        panel.hoverG = p[1];
        panel.hoverB = p[2];
    }
    calibrationView.drawPanel(panelText(panel), place);
}

void DuelApp::eyedrop(int windowX, int windowY, bool red) {
    int cx = 0, cy = 0;
    // A click where the panel is on screen, or on a pixel it partly hides,
    // picks nothing: the player cannot see what would be picked.
    if (!calibrationView.hasPicture() || !CalibrationView::cameraPixelAt(windowX, windowY, cx, cy) ||
        !calibrationView.showsCameraRowNow(cy)) {
        return;
    }
    // The camera pixels of the square, clipped to the frame and to the rows on show.
    std::vector<unsigned char> picked;
    const unsigned char* frame = grabber.getFramePixels();
    for (int y = std::max(0, cy - eyedropperRadius); y <= std::min(frameHeight - 1, cy + eyedropperRadius); ++y) {
        if (!calibrationView.showsCameraRowNow(y)) continue;
        for (int x = std::max(0, cx - eyedropperRadius); x <= std::min(frameWidth - 1, cx + eyedropperRadius); ++x) {
            const unsigned char* p = frame + 3 * (frameWidth * y + x);
            picked.insert(picked.end(), p, p + 3);
        }
    }
    float* offsets = red ? redAdj : bluAdj;
    const calibration::Widening w = calibration::widenToPass(red ? colour_rule::redBase : colour_rule::blueBase,
                                                             offsets, picked.data(), picked.size() / 3);
    for (int k = 0; k < calibration::comparisonCount; ++k) {
        if (!w.changed[k]) continue;
        offsets[k] = w.offsets[k];
        printOffset(red, k);
    }
}

}  // namespace camduel
