// Turns a screenshot of the game window into a square icon framed on the two
// shapes: the box around the large drawn regions (the players' shapes; thin
// marks such as aims and shots are left out of the framing, so a stray shot
// at the window's edge does not widen it) is widened to a square with a small
// margin (filled with the background) and scaled to SIZE x SIZE pixels. Thin
// marks inside the square are first drawn wider by the scale factor, so that
// at small sizes a laser still shows as a line instead of fading into the
// grey. Used by scripts/make-icon.sh.
//
// usage: make-icon SNAPSHOT.png SIZE OUT.png
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

// Marks thinner than this (in window pixels) vanish from the framing; the
// game's aims and shots are 1 and 2 pixels wide, its shapes hundreds.
constexpr int thinMarkLimit = 9;

// Draws the thin marks `width` pixels wide, each colour on its own so that
// crossing marks keep their colours; the colour with fewer pixels goes on top
// (a short shot over a longer aim). A colour found more in the shapes than
// in the marks is left alone: those are the shapes' own edges and points,
// which the opening shaved off.
void widenMarks(cv::Mat& image, const cv::Mat& thin, const cv::Mat& shapes, int width) {
    if (width <= 1) return;
    std::map<std::array<uchar, 3>, int> counts;
    for (int y = 0; y < image.rows; ++y) {
        for (int x = 0; x < image.cols; ++x) {
            if (thin.at<uchar>(y, x) == 0) continue;
            const cv::Vec3b c = image.at<cv::Vec3b>(y, x);
            ++counts[{c[0], c[1], c[2]}];
        }
    }
    std::vector<std::pair<int, std::array<uchar, 3>>> byCount;
    for (const auto& [colour, count] : counts) byCount.emplace_back(count, colour);
    std::sort(byCount.rbegin(), byCount.rend());

    const cv::Mat brush = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(width, width));
    const cv::Mat original = image.clone();
    for (const auto& [count, colour] : byCount) {
        const cv::Scalar bgr(colour[0], colour[1], colour[2]);
        cv::Mat sameColour;
        cv::inRange(original, bgr, bgr, sameColour);
        if (cv::countNonZero(sameColour & shapes) > count) continue;
        cv::Mat wide;
        cv::dilate(sameColour & thin, wide, brush);
        image.setTo(bgr, wide);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-icon SNAPSHOT.png SIZE OUT.png\n");
        return 2;
    }
    const cv::Mat shot = cv::imread(argv[1], cv::IMREAD_COLOR);
    const int size = std::atoi(argv[2]);
    if (shot.empty() || size < 16 || size > 1024) {
        std::fprintf(stderr, "make-icon: cannot read %s or bad size %s\n", argv[1], argv[2]);
        return 2;
    }

    // The window's background is its top-left pixel; anything clearly
    // different from it is part of the picture.
    const cv::Vec3b background = shot.at<cv::Vec3b>(0, 0);
    const cv::Scalar backgroundColour(background[0], background[1], background[2]);
    cv::Mat difference;
    cv::absdiff(shot, backgroundColour, difference);
    cv::Mat grey, drawn;
    cv::cvtColor(difference, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, drawn, 12, 255, cv::THRESH_BINARY);

    // The shapes: what an opening wider than any mark leaves.
    cv::Mat shapes;
    cv::morphologyEx(drawn, shapes, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(thinMarkLimit, thinMarkLimit)));
    const cv::Rect content = cv::boundingRect(shapes);
    if (content.area() == 0) {
        std::fprintf(stderr, "make-icon: %s shows no shapes, only background and thin marks\n", argv[1]);
        return 1;
    }

    const int side = std::max(content.width, content.height) * 21 / 20;
    const int left = content.x + content.width / 2 - side / 2;
    const int top = content.y + content.height / 2 - side / 2;
    const cv::Rect wanted(left, top, side, side);
    const cv::Rect available = wanted & cv::Rect(0, 0, shot.cols, shot.rows);
    const cv::Rect inSquare(available.x - left, available.y - top, available.width, available.height);
    cv::Mat square(side, side, CV_8UC3, backgroundColour);
    shot(available).copyTo(square(inSquare));
    cv::Mat thin(side, side, CV_8U, cv::Scalar(0)), shapesInSquare(side, side, CV_8U, cv::Scalar(0));
    cv::Mat thinInShot = drawn(available) & ~shapes(available);
    thinInShot.copyTo(thin(inSquare));
    shapes(available).copyTo(shapesInSquare(inSquare));

    // One icon pixel covers side / size window pixels: marks that wide
    // keep their colour when scaled down.
    widenMarks(square, thin, shapesInSquare, static_cast<int>(std::lround(static_cast<double>(side) / size)));

    cv::Mat icon;
    cv::resize(square, icon, cv::Size(size, size), 0, 0, cv::INTER_AREA);
    if (!cv::imwrite(argv[3], icon)) {
        std::fprintf(stderr, "make-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
