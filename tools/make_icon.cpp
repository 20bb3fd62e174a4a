// Turns a screenshot of the game window into a square icon: finds the box
// around everything that differs from the background grey, widens it to a
// square with a small margin (filled with the background), and scales that
// to SIZE x SIZE pixels. Used by scripts/make-icon.sh.
//
// usage: make-icon SNAPSHOT.png SIZE OUT.png
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
    cv::Mat difference;
    cv::absdiff(shot, cv::Scalar(background[0], background[1], background[2]), difference);
    cv::Mat grey, drawn;
    cv::cvtColor(difference, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, drawn, 12, 255, cv::THRESH_BINARY);
    const cv::Rect content = cv::boundingRect(drawn);
    if (content.area() == 0) {
        std::fprintf(stderr, "make-icon: %s shows nothing but background\n", argv[1]);
        return 1;
    }

    const int side = std::max(content.width, content.height) * 21 / 20;
    const int left = content.x + content.width / 2 - side / 2;
    const int top = content.y + content.height / 2 - side / 2;
    cv::Mat square(side, side, CV_8UC3, cv::Scalar(background[0], background[1], background[2]));
    const cv::Rect wanted(left, top, side, side);
    const cv::Rect available = wanted & cv::Rect(0, 0, shot.cols, shot.rows);
    shot(available).copyTo(square(cv::Rect(available.x - left, available.y - top,
                                           available.width, available.height)));

    cv::Mat icon;
    cv::resize(square, icon, cv::Size(size, size), 0, 0, cv::INTER_AREA);
    if (!cv::imwrite(argv[3], icon)) {
        std::fprintf(stderr, "make-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
