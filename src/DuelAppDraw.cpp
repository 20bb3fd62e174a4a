// The duel's picture: blobs as filled silhouettes in each player's colour,
// then each player's aim and shot segments, all in camera pixels magnified
// so that the 320x240 camera area fills the 1024x768 window; without a
// camera, a line at the bottom that says so.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/Draw.h"
#include "platform/Text.h"
#include "src/DuelApp.h"

namespace camduel {

using namespace camduel::frame;
using namespace camduel::platform;
using namespace camduel::vision;

namespace {
constexpr int panelColor = 0x333333;
constexpr int hitColor = 0xFFFFFF;
constexpr int aimColor = 0x00FF00;
constexpr int shotColor = 0xFF0000;

constexpr double aimLength = 20.0;
constexpr double shotLength = 15.0;

constexpr int noticeColor = 0xFFFFFF;
// The notice's line sits this far above the window's bottom edge.
constexpr int noticeBottomMargin = 12;
}  // namespace

void DuelApp::draw() {
    if (calibrating) {
        drawCalibration();
        return;
    }

    if (cameraFailed) drawNoCameraNotice();

    // The frame resets the model-view matrix before every draw, so this
    // scale never accumulates.
    scaleBy(scene::cameraToWindow, scene::cameraToWindow, 1.0f);
    fillShapes();

    // Two panels the size of a camera frame to the right of the camera area;
    // they only show in a window wider than 1152 pixels.
    setColorHex(panelColor);
    rectShape(360, 20, 320, 240);
    rectShape(360, 280, 320, 240);

    // Blue first, so red covers blue where they overlap.
    for (const Blob& blob : blueFinder.blobs) drawBlob(blob, false);
    for (const Blob& blob : redFinder.blobs) drawBlob(blob, true);

    drawAimMarks(redShot, redAim);
    drawAimMarks(blueShot, blueAim);
}

void DuelApp::drawNoCameraNotice() {
    const std::string text = noCameraNotice;
    // Centred in window pixels: the font keeps its size in a scaled window.
    setColorHex(noticeColor);
    drawTextCentred(text, static_cast<float>(scene::windowWidth / 2),
                    static_cast<float>(scene::windowHeight - noticeBottomMargin - textLineHeight));
}

void DuelApp::drawBlob(const Blob& blob, bool playerIsRed) {
    fillShapes();
    // The hit flag belongs to the player, so all of its blobs flash together.
    if (playerIsRed) {
        setColorHex(redHit ? hitColor : scene::redColor);
    } else {
        setColorHex(blueHit ? hitColor : scene::blueColor);
    }

    const std::size_t count = blob.readablePointCount();

    shapeBegin();
    for (std::size_t i = 0; i < count; ++i) shapeVertex(blob.points[i].x, blob.points[i].y);
    shapeEnd(true);
}

void DuelApp::drawAimMarks(const Point& shot, const Point& aim) {
    if (core::isNoAim(aim)) return;

    const float aimDx = static_cast<float>(aimLength * std::cos(static_cast<double>(aim.z)));
    const float aimDy = static_cast<float>(aimLength * std::sin(static_cast<double>(aim.z)));
    setColorHex(aimColor);
    lineSegment(aim.x, aim.y, aim.x + aimDx, aim.y + aimDy);

    const float shotDx = static_cast<float>(shotLength * std::cos(static_cast<double>(shot.z)));
    const float shotDy = static_cast<float>(shotLength * std::sin(static_cast<double>(shot.z)));
    setColorHex(shotColor);
    strokeWidth(2.0f);
    lineSegment(shot.x, shot.y, shot.x + shotDx, shot.y + shotDy);
    strokeWidth(1.0f);
}

}  // namespace camduel
