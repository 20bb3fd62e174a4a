/*
 * Paints a synthetic duel: a red wedge on the left and a blue one on the right, facing each other,
 * swaying and bobbing. The pose depends on the frame number alone, so open(), which resets the
 * counter, makes read() repeat the same pictures. Each read picks a pose, fills the wedges in RGB
 * and converts the result to BGR.
 */
#include "src/replay/DemoSource.h"

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace camduel {

using namespace camduel::platform;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double wedgeLength = 110.0;
constexpr double wedgeHalfBase = 40.0;
// Turning stays well inside +-10 degrees, so no side of a wedge comes near
// the horizontal, where a smoothed staircase could wobble across the seam of
// the angle range.
constexpr double maxTurn = 8.0 * pi / 180.0;

const cv::Scalar backgroundColour(90, 140, 90);  // greenish grey: in neither mask
const cv::Scalar redWedgeColour(205, 35, 0);
const cv::Scalar blueWedgeColour(15, 45, 205);

// The base lies behind the tip, against the heading: tip (140, 120) with heading 0 gives the base
// corners (30, 160) and (30, 80).
std::vector<cv::Point> wedge(cv::Point2d tip, double heading) {
    const cv::Point2d along(std::cos(heading), std::sin(heading));
    const cv::Point2d across(-along.y, along.x);
    const cv::Point2d baseCentre = tip - along * wedgeLength;
    const cv::Point2d a = baseCentre + across * wedgeHalfBase;
    const cv::Point2d b = baseCentre - across * wedgeHalfBase;
    return {cv::Point(cvRound(tip.x), cvRound(tip.y)), cv::Point(cvRound(a.x), cvRound(a.y)),
            cv::Point(cvRound(b.x), cvRound(b.y))};
}

}  // namespace

DemoSource::DemoSource(int frameLimit, double fps) : frameLimit(frameLimit) {
    // Without a positive rate the pacer stays empty and read() hands out frames without waiting.
    if (fps > 0.0) pacer.emplace(fps);
}

bool DemoSource::open(int, int) {
    next = 0;
    if (pacer) pacer->restart();
    return true;
}

DemoSource::Scene DemoSource::sceneAt(int k) {
    Scene s;
    // The four periods are different primes, so the whole pose repeats only after 37 * 29 * 53 *
    // 71 frames.
    s.redHeading = maxTurn * std::sin(2.0 * pi * k / 37.0);
    s.blueHeading = pi + maxTurn * std::sin(2.0 * pi * k / 29.0 + 1.0);
    s.redTip = {140.0, 120.0 + 45.0 * std::sin(2.0 * pi * k / 53.0)};
    s.blueTip = {180.0, 120.0 + 45.0 * std::sin(2.0 * pi * k / 71.0 + 2.0)};
    return s;
}

cv::Mat DemoSource::frameRgb(int k) {
    const Scene s = sceneAt(k);
    cv::Mat rgb(height, width, CV_8UC3, backgroundColour);
    cv::fillPoly(rgb, std::vector<std::vector<cv::Point>>{wedge(s.redTip, s.redHeading)}, redWedgeColour);
    cv::fillPoly(rgb, std::vector<std::vector<cv::Point>>{wedge(s.blueTip, s.blueHeading)}, blueWedgeColour);
    return rgb;
}

bool DemoSource::read(cv::Mat& bgrFrame) {
    if (frameLimit >= 0 && next >= frameLimit) return false;
    if (pacer) pacer->waitForFrame();
    cv::cvtColor(frameRgb(next), bgrFrame, cv::COLOR_RGB2BGR);
    ++next;
    return true;
}

}  // namespace camduel
