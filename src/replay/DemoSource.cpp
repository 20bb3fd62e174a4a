#include "src/replay/DemoSource.h"

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace camduel {

using namespace camduel::platform;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWedgeLength = 110.0;
constexpr double kWedgeHalfBase = 40.0;
// Turning stays well inside +-10 degrees, so no side of a wedge comes near
// the horizontal, where a smoothed staircase could wobble across the seam of
// the angle range.
constexpr double kMaxTurn = 8.0 * kPi / 180.0;

const cv::Scalar kBackground(90, 140, 90);  // greenish grey: in neither mask
const cv::Scalar kRed(205, 35, 0);
const cv::Scalar kBlue(15, 45, 205);

std::vector<cv::Point> wedge(cv::Point2d tip, double heading) {
    const cv::Point2d along(std::cos(heading), std::sin(heading));
    const cv::Point2d across(-along.y, along.x);
    const cv::Point2d baseCentre = tip - along * kWedgeLength;
    const cv::Point2d a = baseCentre + across * kWedgeHalfBase;
    const cv::Point2d b = baseCentre - across * kWedgeHalfBase;
    return {cv::Point(cvRound(tip.x), cvRound(tip.y)), cv::Point(cvRound(a.x), cvRound(a.y)),
            cv::Point(cvRound(b.x), cvRound(b.y))};
}

}  // namespace

DemoSource::DemoSource(int frameLimit, double fps) : frameLimit(frameLimit) {
    if (fps > 0.0) pacer.emplace(fps);
}

bool DemoSource::open(int, int) {
    next = 0;
    if (pacer) pacer->restart();
    return true;
}

DemoSource::Scene DemoSource::sceneAt(int k) {
    Scene s;
    s.redHeading = kMaxTurn * std::sin(2.0 * kPi * k / 37.0);
    s.blueHeading = kPi + kMaxTurn * std::sin(2.0 * kPi * k / 29.0 + 1.0);
    s.redTip = {140.0, 120.0 + 45.0 * std::sin(2.0 * kPi * k / 53.0)};
    s.blueTip = {180.0, 120.0 + 45.0 * std::sin(2.0 * kPi * k / 71.0 + 2.0)};
    return s;
}

cv::Mat DemoSource::frameRgb(int k) {
    const Scene s = sceneAt(k);
    cv::Mat rgb(height, width, CV_8UC3, kBackground);
    cv::fillPoly(rgb, std::vector<std::vector<cv::Point>>{wedge(s.redTip, s.redHeading)}, kRed);
    cv::fillPoly(rgb, std::vector<std::vector<cv::Point>>{wedge(s.blueTip, s.blueHeading)}, kBlue);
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
