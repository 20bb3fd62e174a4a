#pragma once

// A built-in synthetic duel: a red and a blue wedge facing each other, each
// bobbing up and down and turning a little, so that both players aim, fire
// and now and then hit. Every frame is a pure function of its index (drawn
// by the core's DemoDuel), so a replay of the demo is the same on every run.

#include <optional>

#include <opencv2/core.hpp>

#include "platform/FramePacer.h"
#include "platform/FrameSource.h"

namespace camduel {

class DemoSource : public platform::FrameSource {
public:
    static constexpr int width = 320;
    static constexpr int height = 240;

    // frameLimit < 0: endless. fps <= 0: frames as fast as asked; otherwise
    // paced at fps, kept within 1 to 1000 (see FramePacer).
    DemoSource(int frameLimit, double fps);

    bool open(int requestedWidth, int requestedHeight) override;
    bool read(cv::Mat& bgrFrame) override;
    void close() override {}

    // The picture of frame k (RGB), and where each wedge's tip is.
    struct Scene {
        cv::Point2d redTip, blueTip;
        double redHeading, blueHeading;  // radians, direction the tip points to
    };
    static Scene sceneAt(int k);
    static cv::Mat frameRgb(int k);

private:
    int frameLimit;
    std::optional<platform::FramePacer> pacer;  // empty: unpaced
    int next = 0;
};

}  // namespace camduel
