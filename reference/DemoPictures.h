#pragma once

// The demo duel's pictures as first drawn, with OpenCV: two wedges of
// cv::fillPoly on a greenish grey, their corners rounded by cvRound. Not used
// by the program (the replay tool draws with the core's DemoDuel): kept as
// the reference the core's pictures must equal byte for byte.

#include <opencv2/core.hpp>

namespace camduel::reference {

struct DemoScene {
    cv::Point2d redTip, blueTip;
    double redHeading = 0.0, blueHeading = 0.0;  // radians, the direction the tip points to
};

DemoScene demoSceneAt(int k);
// Frame k, 320x240 RGB.
cv::Mat demoFrameRgb(int k);

}  // namespace camduel::reference
