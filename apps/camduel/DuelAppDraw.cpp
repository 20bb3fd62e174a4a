// The duel's picture: the game's scene drawn as it lists it; without a
// camera, a line at the bottom of the game's picture that says so.

#include <string>

#include "camduel/DuelApp.h"
#include "framework/Runner.h"
#include "platform/Draw.h"
#include "platform/Text.h"

namespace camduel {

using namespace camduel::framework;
using namespace camduel::platform;

namespace {
constexpr int noticeColor = 0xFFFFFF;
// The notice's line sits this far above the window's bottom edge.
constexpr int noticeBottomMargin = 12;
}  // namespace

void DuelApp::draw() {
    core::DisplayFacts facts;
    facts.frameIsNew = grabber.hasNewFrame();
    if (game.calibrating()) {
        // The grabber's facts, asked once per display pass and only with the
        // view on; the frame already smooths the rate of its display passes.
        const VideoGrabber::SourceFacts source = grabber.sourceFacts();
        facts.camera.device = source.deviceNode.empty() ? "none" : source.deviceNode;
        facts.camera.width = source.nativeWidth;
        facts.camera.height = source.nativeHeight;
        facts.camera.framesPerSecond =
            source.reportedFramesPerSecond > 0.0 ? source.reportedFramesPerSecond : source.measuredFramesPerSecond;
        facts.displayPassesPerSecond = getSmoothedFrameRate();
    } else if (cameraFailed) {
        drawNoCameraNotice();
    }
    renderer.draw(game.scene(facts));
}

void DuelApp::drawNoCameraNotice() {
    const std::string text = noCameraNotice;
    // Centred in window pixels: the font keeps its size in a scaled window.
    setColorHex(noticeColor);
    drawTextCentred(text, static_cast<float>(core::scene::windowWidth / 2),
                    static_cast<float>(core::scene::windowHeight - noticeBottomMargin - textLineHeight));
}

}  // namespace camduel
