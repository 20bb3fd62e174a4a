// Writes the camera frames the program icon is drawn from: a red and a blue
// wedge on a 45-degree line through the middle of a 320x240 frame, their tips
// facing each other, so that the game draws both shapes, their aims and their
// shots between them in a square part of the window. The frames
// are all the same; the game's shots move from frame to frame. Colours are
// those of the replay tool's synthetic duel, which both colour rules pass at
// zero offsets. Used by scripts/make-icon.sh.
//
// usage: icon-scene FOLDER COUNT   (writes FOLDER/f_000.png ... as PNG)
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int frameWidth = 320;
constexpr int frameHeight = 240;
constexpr double wedgeLength = 110.0;
constexpr double wedgeHalfBase = 42.0;
constexpr double tipGap = 0.0;  // between the two tips, along their line

// BGR, as OpenCV writes them.
const cv::Scalar backgroundColour(90, 140, 90);
const cv::Scalar redWedgeColour(0, 35, 205);
const cv::Scalar blueWedgeColour(205, 45, 15);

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

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon-scene FOLDER COUNT\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    if (count < 1 || count > 999) {
        std::fprintf(stderr, "icon-scene: COUNT must be 1 to 999\n");
        return 2;
    }

    // Red points down a 45-degree line from the top-left, blue up it from the
    // bottom-right, so that the two shapes span a square; the gap between the
    // tips is centred in the frame.
    const double heading = CV_PI / 4.0;
    const cv::Point2d centre(frameWidth / 2.0, frameHeight / 2.0);
    const cv::Point2d along(std::cos(heading), std::sin(heading));
    cv::Mat frame(frameHeight, frameWidth, CV_8UC3, backgroundColour);
    cv::fillPoly(frame, std::vector<std::vector<cv::Point>>{wedge(centre - along * (tipGap / 2.0), heading)},
                 redWedgeColour);
    cv::fillPoly(frame, std::vector<std::vector<cv::Point>>{wedge(centre + along * (tipGap / 2.0), heading + CV_PI)},
                 blueWedgeColour);

    for (int k = 0; k < count; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/f_%03d.png", k);
        if (!cv::imwrite(folder + name, frame)) {
            std::fprintf(stderr, "icon-scene: cannot write %s%s\n", folder.c_str(), name);
            return 1;
        }
    }
    return 0;
}
