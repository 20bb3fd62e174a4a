/*
 * Serves drawn frames as if from a camera: open rewinds to frame 0, and each read draws frame
 * `next`, turns it from RGB to BGR and moves on by one.
 */
#include "replay/DemoSource.h"

#include <opencv2/imgproc.hpp>

#include "core/DemoDuel.h"

namespace camduel {

using namespace camduel::platform;

DemoSource::DemoSource(int frameLimit, double fps) : frameLimit(frameLimit) {
    if (fps > 0.0) pacer.emplace(fps);
}

bool DemoSource::open(int, int) {
    next = 0;
    if (pacer) pacer->restart();
    return true;
}

DemoSource::Scene DemoSource::sceneAt(int k) {
    const core::DemoScene scene = core::demoSceneAt(k);
    Scene s;
    s.redTip = {scene.redTip.x, scene.redTip.y};
    s.blueTip = {scene.blueTip.x, scene.blueTip.y};
    s.redHeading = scene.redHeading;
    s.blueHeading = scene.blueHeading;
    return s;
}

cv::Mat DemoSource::frameRgb(int k) {
    // drawDemoFrame gets a bare pointer and no size, so the two sizes must agree at compile time.
    static_assert(width == core::demoWidth && height == core::demoHeight, "the core draws the demo's frames");
    cv::Mat rgb(height, width, CV_8UC3);
    core::drawDemoFrame(k, rgb.data);
    return rgb;
}

bool DemoSource::read(cv::Mat& bgrFrame) {
    // Tested before the pacer, so the end comes without a wait; a limit of 3 gives frames 0, 1 and
    // 2.
    if (frameLimit >= 0 && next >= frameLimit) return false;
    if (pacer) pacer->waitForFrame();
    cv::cvtColor(frameRgb(next), bgrFrame, cv::COLOR_RGB2BGR);
    ++next;
    return true;
}

}  // namespace camduel
