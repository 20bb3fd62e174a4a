#pragma once

// The built-in synthetic duel: a red and a blue wedge facing each other, each
// bobbing up and down and turning a little, so that both players aim, fire
// and now and then hit. Every frame is a pure function of its index.
//
// Provides: the scene of frame k (tips and headings) and its 320x240 RGB
// picture, drawn into the caller's buffer without allocating.
// Relies on: the C++ standard library (std::sin, std::cos) and
// core/TriangleFill.
// Limits: the pictures equal the replay tool's demo frames byte for byte
// when both use the same maths library and strict IEEE double arithmetic
// (no fused multiply-add contraction, no fast-math).

#include "core/RgbImage.h"

namespace camduel::core {

constexpr int demoWidth = 320;
constexpr int demoHeight = 240;
constexpr int demoFrameBytes = demoWidth * demoHeight * 3;

struct DemoPoint {
    double x = 0.0;
    double y = 0.0;
};

struct DemoScene {
    DemoPoint redTip, blueTip;
    double redHeading = 0.0;  // radians, the direction the tip points to
    double blueHeading = 0.0;
};

DemoScene demoSceneAt(int k);

// Writes demoFrameBytes bytes (R G B, top row first, no padding) to `rgb`.
void drawDemoFrame(int k, unsigned char* rgb);

// Nearest whole number with halves to the even neighbour, the rounding the
// wedge corners have always used; independent of the floating-point rounding
// mode. For values within int range.
int roundHalfEven(double value);

}  // namespace camduel::core
