#include "core/DemoDuel.h"

#include <array>
#include <cmath>

#include "core/TriangleFill.h"

namespace camduel::core {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double wedgeLength = 110.0;
constexpr double wedgeHalfBase = 40.0;
// Turning stays well inside +-10 degrees, so no side of a wedge comes near
// the horizontal, where a smoothed staircase could wobble across the seam of
// the angle range.
constexpr double maxTurn = 8.0 * pi / 180.0;

constexpr Rgb backgroundColour{90, 140, 90};  // greenish grey: in neither player's colour rule
constexpr Rgb redWedgeColour{205, 35, 0};
constexpr Rgb blueWedgeColour{15, 45, 205};

PixelPoint nearestPixel(double x, double y) { return {roundHalfEven(x), roundHalfEven(y)}; }

// Tip, then the two base corners. Each operation is written out in the order
// the frames have always been computed in, so the doubles come out the same.
std::array<PixelPoint, 3> wedgeCorners(DemoPoint tip, double heading) {
    const DemoPoint along{std::cos(heading), std::sin(heading)};
    const DemoPoint across{-along.y, along.x};
    const DemoPoint baseCentre{tip.x - along.x * wedgeLength, tip.y - along.y * wedgeLength};
    const DemoPoint a{baseCentre.x + across.x * wedgeHalfBase, baseCentre.y + across.y * wedgeHalfBase};
    const DemoPoint b{baseCentre.x - across.x * wedgeHalfBase, baseCentre.y - across.y * wedgeHalfBase};
    return {nearestPixel(tip.x, tip.y), nearestPixel(a.x, a.y), nearestPixel(b.x, b.y)};
}

}  // namespace

int roundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;  // exact for doubles
    double nearest = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) nearest = below + 1.0;
    return static_cast<int>(nearest);
}

DemoScene demoSceneAt(int k) {
    DemoScene s;
    s.redHeading = maxTurn * std::sin(2.0 * pi * k / 37.0);
    s.blueHeading = pi + maxTurn * std::sin(2.0 * pi * k / 29.0 + 1.0);
    s.redTip = {140.0, 120.0 + 45.0 * std::sin(2.0 * pi * k / 53.0)};
    s.blueTip = {180.0, 120.0 + 45.0 * std::sin(2.0 * pi * k / 71.0 + 2.0)};
    return s;
}

void drawDemoFrame(int k, unsigned char* rgb) {
    for (int i = 0; i < demoFrameBytes; i += 3) {
        rgb[i] = backgroundColour.r;
        rgb[i + 1] = backgroundColour.g;
        rgb[i + 2] = backgroundColour.b;
    }
    const RgbImageView picture{rgb, demoWidth, demoHeight, 3 * demoWidth};
    const DemoScene s = demoSceneAt(k);
    fillTriangle(picture, wedgeCorners(s.redTip, s.redHeading), redWedgeColour);
    fillTriangle(picture, wedgeCorners(s.blueTip, s.blueHeading), blueWedgeColour);
}

}  // namespace camduel::core
