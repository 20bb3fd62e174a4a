#include "bench/game/BusyFrames.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace camduel::bench {

// A busy camera picture: each player holds a spiky star, a wavy blob and a
// comb, with outlines of several hundred to a couple of thousand points, plus
// a spray of speckles the area filter drops.
cv::Mat busyFrameRgb() {
    cv::Mat rgb(240, 320, CV_8UC3, cv::Scalar(90, 140, 90));
    const cv::Scalar red(210, 40, 0), blue(20, 60, 210);
    auto fill = [&](const std::vector<cv::Point>& corners, const cv::Scalar& c) {
        cv::fillPoly(rgb, std::vector<std::vector<cv::Point>>{corners}, c);
    };
    auto star = [&](cv::Point centre, double inner, double outer, int spikes, const cv::Scalar& c) {
        std::vector<cv::Point> corners;
        for (int i = 0; i < 2 * spikes; ++i) {
            const double r = (i % 2) ? inner : outer;
            const double a = M_PI * i / spikes;
            corners.emplace_back(centre.x + int(r * std::cos(a)), centre.y + int(r * std::sin(a)));
        }
        fill(corners, c);
    };
    auto wavy = [&](cv::Point centre, double radius, double wave, int waves, const cv::Scalar& c) {
        std::vector<cv::Point> corners;
        for (int i = 0; i < 720; ++i) {
            const double a = 2 * M_PI * i / 720;
            const double r = radius + wave * std::sin(waves * a);
            corners.emplace_back(centre.x + int(r * std::cos(a)), centre.y + int(r * std::sin(a)));
        }
        fill(corners, c);
    };
    auto comb = [&](cv::Point topLeft, int teeth, int direction, const cv::Scalar& c) {
        // A 12-pixel spine with teeth 5 wide and 26 long, 11 apart.
        const int width = teeth * 11;
        cv::rectangle(rgb, cv::Rect(topLeft.x, topLeft.y, width, 12), c, cv::FILLED);
        for (int t = 0; t < teeth; ++t) {
            const int y = direction > 0 ? topLeft.y + 12 : topLeft.y - 26;
            cv::rectangle(rgb, cv::Rect(topLeft.x + 3 + 11 * t, y, 5, 26), c, cv::FILLED);
        }
    };
    star({55, 60}, 14, 54, 22, red);
    wavy({58, 180}, 40, 12, 13, red);
    comb({112, 6}, 9, +1, red);
    star({262, 180}, 14, 54, 24, blue);
    wavy({262, 60}, 42, 10, 15, blue);
    comb({112, 222}, 9, -1, blue);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(115, 205), y(70, 170);
    for (int i = 0; i < 150; ++i) {
        const cv::Scalar& c = (i % 2) ? red : blue;
        cv::rectangle(rgb, cv::Rect(x(rng), y(rng), 2, 2), c, cv::FILLED);
    }
    return rgb;
}

// The busy picture as a noisy webcam delivers it: single pixels and tiny
// clusters of both colours scattered over the whole frame, on the background
// and on the players' shapes alike. Each speckle is one more outline for the
// contour searches to trace before the area filter drops it, and those that
// land on a shape's border notch its outline.
cv::Mat speckledFrameRgb() {
    constexpr int singlePixels = 600;
    constexpr int clusters = 200;  // 2 to 4 pixels each, 8-connected
    cv::Mat rgb = busyFrameRgb();
    const cv::Vec3b red(210, 40, 0), blue(20, 60, 210);
    std::mt19937 rng(13);
    std::uniform_int_distribution<int> x(0, rgb.cols - 1), y(0, rgb.rows - 1), clusterSize(2, 4), step(-1, 1);
    for (int i = 0; i < singlePixels; ++i) {
        const int px = x(rng), py = y(rng);
        rgb.at<cv::Vec3b>(py, px) = (i % 2) ? red : blue;
    }
    for (int i = 0; i < clusters; ++i) {
        const cv::Vec3b& c = (i % 2) ? red : blue;
        int px = x(rng), py = y(rng);
        for (int k = clusterSize(rng); k > 0; --k) {
            rgb.at<cv::Vec3b>(py, px) = c;
            const int dx = step(rng), dy = step(rng);
            px = std::clamp(px + dx, 0, rgb.cols - 1);
            py = std::clamp(py + dy, 0, rgb.rows - 1);
        }
    }
    return rgb;
}

}  // namespace camduel::bench
