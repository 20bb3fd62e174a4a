// The program icons in dist/icons, as a menu shows them: the two players'
// shapes fill the square, facing each other, with the laser between them.

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <string>

namespace {

// Pixels within `tolerance` of an RGB colour in a BGR image.
cv::Mat near(const cv::Mat& bgr, int r, int g, int b, int tolerance) {
    cv::Mat mask;
    cv::inRange(bgr, cv::Scalar(b - tolerance, g - tolerance, r - tolerance),
                cv::Scalar(b + tolerance, g + tolerance, r + tolerance), mask);
    return mask;
}

cv::Point2d centroid(const cv::Mat& mask) {
    const cv::Moments m = cv::moments(mask, true);
    return m.m00 > 0 ? cv::Point2d(m.m10 / m.m00, m.m01 / m.m00) : cv::Point2d(-1, -1);
}

TEST(IconTest, TheTwoShapesFillTheSquareWithTheLaserBetweenThem) {
    for (const int size : {48, 128, 256}) {
        SCOPED_TRACE(size);
        const cv::Mat icon =
            cv::imread(std::string(CAMDUEL_SOURCE_DIR) + "/dist/icons/camduel-" + std::to_string(size) + ".png");
        ASSERT_EQ(icon.size(), cv::Size(size, size));
        const double pixels = static_cast<double>(size) * size;

        // The players' colours as the game draws them, 0xE56717 and 0x151B54.
        const cv::Mat red = near(icon, 0xE5, 0x67, 0x17, 30);
        const cv::Mat blue = near(icon, 0x15, 0x1B, 0x54, 30);
        EXPECT_GE(cv::countNonZero(red) / pixels, 0.07) << "the red shape is large";
        EXPECT_GE(cv::countNonZero(blue) / pixels, 0.07) << "the blue shape is large";
        // Framed on the shapes: together they span the square both ways.
        const cv::Rect span = cv::boundingRect(red) | cv::boundingRect(blue);
        EXPECT_GE(span.width, 0.85 * size) << "across";
        EXPECT_GE(span.height, 0.85 * size) << "down";
        const cv::Point2d redCentre = centroid(red), blueCentre = centroid(blue);
        EXPECT_GE(cv::norm(redCentre - blueCentre), 0.45 * size) << "apart, across the square";

        // A shot (pure red) or an aim (pure green) in the middle third of the
        // way from one shape to the other.
        cv::Mat shots, aims, marks;
        cv::inRange(icon, cv::Scalar(0, 0, 170), cv::Scalar(90, 80, 255), shots);
        cv::inRange(icon, cv::Scalar(0, 150, 0), cv::Scalar(110, 255, 110), aims);
        cv::bitwise_or(shots, aims, marks);
        int between = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (marks.at<uchar>(y, x) == 0) continue;
                const cv::Point2d p(x + 0.5, y + 0.5), way = blueCentre - redCentre;
                const double along = (p - redCentre).dot(way) / way.dot(way);
                const double off = std::abs((p - redCentre).cross(way)) / cv::norm(way);
                if (along > 1.0 / 3 && along < 2.0 / 3 && off < 0.1 * size) ++between;
            }
        }
        EXPECT_GT(cv::countNonZero(shots), 0) << "a shot shows";
        EXPECT_GT(between, 0) << "the laser between the shapes";
    }
}

}  // namespace
