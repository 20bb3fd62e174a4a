/*
 * Turns a frame number into a small picture: the number alone fixes two tips and two headings as
 * sine waves, each pose becomes a three-cornered polygon, and both are painted on a fresh image.
 * Nothing is carried from one frame to the next, so frames can be asked for in any order.
 */
#include "reference/DemoPictures.h"

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace camduel::reference {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double wedgeLength = 110.0;
constexpr double wedgeHalfBase = 40.0;
constexpr double maxTurn = 8.0 * pi / 180.0;

const cv::Scalar backgroundColour(90, 140, 90);
const cv::Scalar redWedgeColour(205, 35, 0);
const cv::Scalar blueWedgeColour(15, 45, 205);

std::vector<cv::Point> wedge(cv::Point2d tip, double heading) {
    const cv::Point2d along(std::cos(heading), std::sin(heading));
    const cv::Point2d across(-along.y, along.x);
    // The base lies behind the tip: at heading 0, a tip at (140, 120) gets base corners (30, 160)
    // and (30, 80).
    const cv::Point2d baseCentre = tip - along * wedgeLength;
    const cv::Point2d a = baseCentre + across * wedgeHalfBase;
    const cv::Point2d b = baseCentre - across * wedgeHalfBase;
    return {cv::Point(cvRound(tip.x), cvRound(tip.y)), cv::Point(cvRound(a.x), cvRound(a.y)),
            cv::Point(cvRound(b.x), cvRound(b.y))};
}

}  // namespace

DemoScene demoSceneAt(int k) {
    DemoScene s;
    s.redHeading = maxTurn * std::sin(2.0 * pi * k / 37.0);
    s.blueHeading = pi + maxTurn * std::sin(2.0 * pi * k / 29.0 + 1.0);
    s.redTip = {140.0, 120.0 + 45.0 * std::sin(2.0 * pi * k / 53.0)};
    s.blueTip = {180.0, 120.0 + 45.0 * std::sin(2.0 * pi * k / 71.0 + 2.0)};
    return s;
}

cv::Mat demoFrameRgb(int k) {
    const DemoScene s = demoSceneAt(k);
    cv::Mat rgb(240, 320, CV_8UC3, backgroundColour);
    cv::fillPoly(rgb, std::vector<std::vector<cv::Point>>{wedge(s.redTip, s.redHeading)}, redWedgeColour);
    // The tips stay 40 columns apart and turn at most 8 degrees, so the wedges cannot overlap and
    // the painting order has no effect.
    cv::fillPoly(rgb, std::vector<std::vector<cv::Point>>{wedge(s.blueTip, s.blueHeading)}, blueWedgeColour);
    return rgb;
}

}  // namespace camduel::reference
