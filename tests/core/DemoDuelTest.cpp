// The core's demo pictures against the demo as first drawn with OpenCV (and
// the replay tool's demo source, which now draws with the core), and the
// triangle fill and segment clip they rest on against OpenCV's fillPoly and
// clipLine: every frame of a long demo byte for byte, and many random
// triangles and segments of the demo's scale and far beyond it (thin, level,
// degenerate, partly or wholly outside the picture, corners on its edges,
// pictures down to one pixel).

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "core/DemoDuel.h"
#include "core/SegmentClip.h"
#include "core/TriangleFill.h"
#include "reference/DemoPictures.h"
#include "replay/DemoSource.h"

using namespace camduel;
using namespace camduel::core;

namespace {

// Frames compared with the demo as first drawn: the tool's headless run shows 330,
// the comparison goes on well past that.
constexpr int lastComparedFrame = 3000;

std::string describe(const std::array<PixelPoint, 3>& c) {
    std::ostringstream s;
    s << "(" << c[0].x << "," << c[0].y << ") (" << c[1].x << "," << c[1].y << ") (" << c[2].x << "," << c[2].y << ")";
    return s.str();
}

// The first byte where two equally sized pictures differ, as "x,y channel c", or "".
std::string firstDifference(const cv::Mat& want, const unsigned char* got) {
    for (int y = 0; y < want.rows; ++y) {
        const unsigned char* w = want.ptr<unsigned char>(y);
        const unsigned char* g = got + static_cast<size_t>(y) * want.cols * 3;
        for (int i = 0; i < want.cols * 3; ++i)
            if (w[i] != g[i])
                return std::to_string(i / 3) + "," + std::to_string(y) + " channel " + std::to_string(i % 3) +
                       ": want " + std::to_string(w[i]) + " got " + std::to_string(g[i]);
    }
    return "";
}

bool showsColour(std::vector<unsigned char>& picture, int r, int g, int b) {
    const cv::Mat m(demoHeight, demoWidth, CV_8UC3, picture.data());
    cv::Mat mask;
    cv::inRange(m, cv::Scalar(r, g, b), cv::Scalar(r, g, b), mask);
    return cv::countNonZero(mask) > 0;
}

TEST(DemoDuel, SceneOfEveryFrameEqualsTheReplayDemosScene) {
    for (int k = 0; k <= lastComparedFrame; ++k) {
        const reference::DemoScene want = reference::demoSceneAt(k);
        const DemoScene got = demoSceneAt(k);
        const DemoSource::Scene tool = DemoSource::sceneAt(k);
        ASSERT_EQ(tool.redTip, want.redTip) << "frame " << k;
        ASSERT_EQ(tool.blueTip, want.blueTip) << "frame " << k;
        ASSERT_EQ(tool.redHeading, want.redHeading) << "frame " << k;
        ASSERT_EQ(tool.blueHeading, want.blueHeading) << "frame " << k;
        // Exact equality: the corners are rounded from these doubles.
        ASSERT_EQ(got.redTip.x, want.redTip.x) << "frame " << k;
        ASSERT_EQ(got.redTip.y, want.redTip.y) << "frame " << k;
        ASSERT_EQ(got.blueTip.x, want.blueTip.x) << "frame " << k;
        ASSERT_EQ(got.blueTip.y, want.blueTip.y) << "frame " << k;
        ASSERT_EQ(got.redHeading, want.redHeading) << "frame " << k;
        ASSERT_EQ(got.blueHeading, want.blueHeading) << "frame " << k;
    }
}

TEST(DemoDuel, EveryFrameIsByteIdenticalToTheReplayDemosFrame) {
    std::vector<unsigned char> picture(demoFrameBytes);
    int framesWithBothWedges = 0;
    for (int k = 0; k <= lastComparedFrame; ++k) {
        const cv::Mat want = reference::demoFrameRgb(k);
        ASSERT_TRUE(want.isContinuous());
        const cv::Mat tool = DemoSource::frameRgb(k);
        ASSERT_TRUE(tool.isContinuous());
        ASSERT_EQ(firstDifference(want, tool.data), "") << "the replay tool's frame " << k;
        ASSERT_EQ(want.total() * want.elemSize(), picture.size());
        // Leftovers of a different kind each frame: a byte the drawing skips shows.
        std::fill(picture.begin(), picture.end(), static_cast<unsigned char>(k % 2 ? 0x00 : 0xFF));
        drawDemoFrame(k, picture.data());
        ASSERT_EQ(std::memcmp(want.data, picture.data(), picture.size()), 0)
            << "frame " << k << " first differs at " << firstDifference(want, picture.data());
        framesWithBothWedges += showsColour(picture, 205, 35, 0) && showsColour(picture, 15, 45, 205);
    }
    // The comparison is of real pictures, not of two blank ones.
    EXPECT_EQ(framesWithBothWedges, lastComparedFrame + 1);
}

TEST(DemoDuel, RoundsHalvesToEvenLikeCvRound) {
    const double values[] = {
        0.0,
        0.5,
        1.5,
        2.5,
        3.5,
        -0.5,
        -1.5,
        -2.5,
        -3.5,  // halves go to the even neighbour
        119.5,
        120.5,
        1e9 + 0.5,
        -1e9 - 0.5,
        2147483646.5,
        -2147483647.5,  // also far from zero
        0.49999999999999994,
        2.4999999999,
        2.5000000001,
        -2.5000000001,  // just off a half
        17.25,
        -17.75,
    };
    for (double v : values) {
        EXPECT_EQ(roundHalfEven(v), cvRound(v)) << v;
        // cvRound is lrint in the default rounding mode.
        EXPECT_EQ(roundHalfEven(v), std::lrint(v)) << v;
    }
}

// One family of random triangles: its picture size and how corners are drawn.
struct TriangleFamily {
    const char* name;
    int width, height;
    int count;
    std::function<std::array<PixelPoint, 3>(std::mt19937&)> corners;
};

int uniform(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

PixelPoint anyPoint(std::mt19937& rng, int lo, int hiX, int hiY) {
    return {uniform(rng, lo, hiX), uniform(rng, lo, hiY)};
}

// A wedge as the demo draws one, at any place, heading and size.
std::array<PixelPoint, 3> randomWedge(std::mt19937& rng, int margin) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double pi = 3.14159265358979323846;
    const double tipX = -margin + unit(rng) * (320 + 2 * margin), tipY = -margin + unit(rng) * (240 + 2 * margin);
    const double heading = unit(rng) * 2 * pi, length = 20 + unit(rng) * 140, halfBase = 5 + unit(rng) * 50;
    const double ax = std::cos(heading), ay = std::sin(heading);
    const double bx = tipX - ax * length, by = tipY - ay * length;
    return {PixelPoint{cvRound(tipX), cvRound(tipY)},
            PixelPoint{cvRound(bx - ay * halfBase), cvRound(by + ax * halfBase)},
            PixelPoint{cvRound(bx + ay * halfBase), cvRound(by - ax * halfBase)}};
}

std::vector<TriangleFamily> triangleFamilies() {
    // Coordinates on and just beyond the picture's edges.
    const auto edgeCoordinate = [](std::mt19937& rng, int size) {
        const int choices[] = {-2, -1, 0, 1, size - 2, size - 1, size, size + 1};
        return uniform(rng, 0, 3) == 0 ? uniform(rng, -5, size + 5) : choices[uniform(rng, 0, 7)];
    };
    return {
        {"demo wedges inside the picture", 320, 240, 20000, [](std::mt19937& rng) { return randomWedge(rng, 0); }},
        {"demo wedges crossing the picture's edges", 320, 240, 20000,
         [](std::mt19937& rng) { return randomWedge(rng, 80); }},
        {"any corners inside the picture", 320, 240, 20000,
         [](std::mt19937& rng) {
             return std::array<PixelPoint, 3>{anyPoint(rng, 0, 319, 239), anyPoint(rng, 0, 319, 239),
                                              anyPoint(rng, 0, 319, 239)};
         }},
        {"corners up to 300 pixels outside", 320, 240, 20000,
         [](std::mt19937& rng) {
             return std::array<PixelPoint, 3>{PixelPoint{uniform(rng, -300, 620), uniform(rng, -300, 540)},
                                              PixelPoint{uniform(rng, -300, 620), uniform(rng, -300, 540)},
                                              PixelPoint{uniform(rng, -300, 620), uniform(rng, -300, 540)}};
         }},
        {"corners up to 100000 pixels outside", 320, 240, 5000,
         [](std::mt19937& rng) {
             const auto far = [&] { return PixelPoint{uniform(rng, -100000, 100320), uniform(rng, -100000, 100240)}; };
             return std::array<PixelPoint, 3>{far(), far(), far()};
         }},
        {"thin slivers", 320, 240, 20000,
         [](std::mt19937& rng) {
             // The third corner within a pixel or two of the line through the first two.
             const PixelPoint a{uniform(rng, -60, 380), uniform(rng, -60, 300)};
             const PixelPoint b{uniform(rng, -60, 380), uniform(rng, -60, 300)};
             const double t = std::uniform_real_distribution<double>(-0.5, 1.5)(rng);
             const PixelPoint c{static_cast<int>(std::lround(a.x + t * (b.x - a.x))) + uniform(rng, -2, 2),
                                static_cast<int>(std::lround(a.y + t * (b.y - a.y))) + uniform(rng, -2, 2)};
             return std::array<PixelPoint, 3>{a, b, c};
         }},
        {"a level top, bottom or upright side", 320, 240, 20000,
         [](std::mt19937& rng) {
             std::array<PixelPoint, 3> c{anyPoint(rng, -40, 360, 280), anyPoint(rng, -40, 360, 280),
                                         anyPoint(rng, -40, 360, 280)};
             if (uniform(rng, 0, 1))
                 c[1].y = c[0].y;
             else
                 c[1].x = c[0].x;
             std::swap(c[uniform(rng, 0, 2)], c[2]);
             return c;
         }},
        {"degenerate: lines and points", 320, 240, 10000,
         [](std::mt19937& rng) {
             const PixelPoint a{uniform(rng, -40, 360), uniform(rng, -40, 280)};
             const PixelPoint step{uniform(rng, -30, 30), uniform(rng, -30, 30)};
             const int m = uniform(rng, -3, 3), n = uniform(rng, -3, 3);
             switch (uniform(rng, 0, 2)) {
                 case 0:  // three corners on one line
                     return std::array<PixelPoint, 3>{a, PixelPoint{a.x + m * step.x, a.y + m * step.y},
                                                      PixelPoint{a.x + n * step.x, a.y + n * step.y}};
                 case 1:  // two corners the same
                     return std::array<PixelPoint, 3>{a, a, PixelPoint{a.x + step.x, a.y + step.y}};
                 default:  // a single point
                     return std::array<PixelPoint, 3>{a, a, a};
             }
         }},
        {"corners on the picture's edges and just beyond", 320, 240, 20000,
         [edgeCoordinate](std::mt19937& rng) {
             std::array<PixelPoint, 3> c;
             for (PixelPoint& p : c) p = {edgeCoordinate(rng, 320), edgeCoordinate(rng, 240)};
             return c;
         }},
        {"tiny triangles", 320, 240, 20000,
         [](std::mt19937& rng) {
             const PixelPoint a = anyPoint(rng, -3, 322, 242);
             const auto near = [&] { return PixelPoint{a.x + uniform(rng, -4, 4), a.y + uniform(rng, -4, 4)}; };
             return std::array<PixelPoint, 3>{a, near(), near()};
         }},
        {"a one-pixel picture", 1, 1, 5000,
         [](std::mt19937& rng) {
             return std::array<PixelPoint, 3>{anyPoint(rng, -4, 4, 4), anyPoint(rng, -4, 4, 4),
                                              anyPoint(rng, -4, 4, 4)};
         }},
        {"a 7x3 picture", 7, 3, 10000,
         [](std::mt19937& rng) {
             return std::array<PixelPoint, 3>{anyPoint(rng, -12, 18, 14), anyPoint(rng, -12, 18, 14),
                                              anyPoint(rng, -12, 18, 14)};
         }},
    };
}

TEST(TriangleFill, FillsTheSamePixelsAsFillPoly) {
    const Rgb colour{205, 35, 7};
    const cv::Scalar background(90, 140, 91);
    std::mt19937 rng(20240611);
    long compared = 0;
    for (const TriangleFamily& family : triangleFamilies()) {
        SCOPED_TRACE(family.name);
        const cv::Mat blank(family.height, family.width, CV_8UC3, background);
        cv::Mat want(family.height, family.width, CV_8UC3);
        cv::Mat got(family.height, family.width, CV_8UC3);
        const RgbImageView view{got.data, got.cols, got.rows, static_cast<std::ptrdiff_t>(got.step)};
        const size_t bytes = got.total() * got.elemSize();  // all three are continuous
        int changedPictures = 0;
        for (int i = 0; i < family.count; ++i) {
            const std::array<PixelPoint, 3> c = family.corners(rng);
            want.setTo(background);
            got.setTo(background);
            const std::vector<std::vector<cv::Point>> polygon{
                {cv::Point(c[0].x, c[0].y), cv::Point(c[1].x, c[1].y), cv::Point(c[2].x, c[2].y)}};
            cv::fillPoly(want, polygon, cv::Scalar(colour.r, colour.g, colour.b));
            fillTriangle(view, c, colour);
            ++compared;
            changedPictures += std::memcmp(want.data, blank.data, bytes) != 0;
            ASSERT_EQ(std::memcmp(want.data, got.data, bytes), 0)
                << describe(c) << " first differs at " << firstDifference(want, got.data);
        }
        // Each family really draws: at least some of its triangles show.
        EXPECT_GT(changedPictures, family.count / 100);
    }
    RecordProperty("triangles", static_cast<int>(compared));
}

TEST(SegmentClip, ClipsLikeClipLine) {
    struct Family {
        const char* name;
        int width, height;
        int firstEndMargin, secondEndMargin;  // how far outside the picture each end may lie
    };
    const Family families[] = {
        {"320x240, ends within 5 pixels of it", 320, 240, 5, 5},
        {"320x240, ends up to 300 pixels outside", 320, 240, 300, 300},
        {"320x240, one end near, the other up to a million pixels outside", 320, 240, 20, 1000000},
        {"7x3, ends up to 10 pixels outside", 7, 3, 10, 10},
        {"1x1, ends up to 3 pixels outside", 1, 1, 3, 3},
    };
    std::mt19937 rng(7);
    int compared = 0;
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        const auto point = [&](int margin) {
            return PixelPoint{uniform(rng, -margin, f.width - 1 + margin),
                              uniform(rng, -margin, f.height - 1 + margin)};
        };
        int visible = 0;
        for (int i = 0; i < 100000; ++i) {
            PixelPoint a = point(f.firstEndMargin);
            PixelPoint b = point(f.secondEndMargin);
            if (i % 4 == 0) b.x = a.x;  // upright
            if (i % 4 == 1) b.y = a.y;  // level
            cv::Point wantA(a.x, a.y), wantB(b.x, b.y);
            const std::string segment = "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" +
                                        std::to_string(b.x) + "," + std::to_string(b.y) + ")";
            const bool wantVisible = cv::clipLine(cv::Size(f.width, f.height), wantA, wantB);
            const bool gotVisible = clipSegment(f.width, f.height, a, b);
            ++compared;
            ASSERT_EQ(gotVisible, wantVisible) << segment;
            if (!wantVisible) continue;
            ++visible;
            ASSERT_EQ((std::array<int, 4>{a.x, a.y, b.x, b.y}),
                      (std::array<int, 4>{wantA.x, wantA.y, wantB.x, wantB.y}))
                << segment;
        }
        // Enough of them cross the picture for the clipped ends to be compared.
        EXPECT_GT(visible, 5000);
    }
    RecordProperty("segments", compared);
}

}  // namespace
