#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "vision/ContourFinder.h"

using namespace camduel::frame;
using namespace camduel::platform;
using namespace camduel::vision;

namespace {

// Exposes the working image so tests can see whether a search reallocated it.
class ProbeFinder : public ContourFinder {
public:
    int allocations() const { return workImageAllocations; }
    const unsigned char* workData() { return workImage.getCvImage().data; }
    bool storageEmpty() const { return contourStorage.empty() && keptContours.empty(); }
};

std::string captureLog(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

// A w x h mask, background 0, with the given filled blocks set to 255.
struct Mask {
    GrayscaleImage image;
    Mask(int w, int h) { image.allocate(w, h); }
    Mask& block(int x, int y, int w, int h) {
        cv::rectangle(image.getCvImage(), cv::Rect(x, y, w, h), cv::Scalar(255), cv::FILLED);
        return *this;
    }
    Mask& clearBlock(int x, int y, int w, int h) {
        cv::rectangle(image.getCvImage(), cv::Rect(x, y, w, h), cv::Scalar(0), cv::FILLED);
        return *this;
    }
    Mask& pixel(int x, int y, uchar v = 255) {
        image.getCvImage().at<uchar>(y, x) = v;
        return *this;
    }
    Mask& disk(int cx, int cy, int r) {
        cv::circle(image.getCvImage(), cv::Point(cx, cy), r, cv::Scalar(255), cv::FILLED);
        return *this;
    }
    Mask& polygon(const std::vector<cv::Point>& corners) {
        cv::fillPoly(image.getCvImage(), std::vector<std::vector<cv::Point>>{corners}, cv::Scalar(255));
        return *this;
    }
};

int gameSearch(ContourFinder& finder, const GrayscaleImage& image) {
    return finder.findBlobs(image, 20, 27200, 10, false, false);
}

// The game's search with the lower bound dropped, for small fixtures.
int searchAnySize(ContourFinder& finder, const GrayscaleImage& image) {
    return finder.findBlobs(image, 0, 27200, 10, false, false);
}

}  // namespace

TEST(ContourFinder, StartsEmptyAndClearResultsEmpties) {
    ContourFinder finder;
    EXPECT_TRUE(finder.blobs.empty());
    EXPECT_EQ(finder.blobCount, 0);
    EXPECT_EQ(finder.getInputWidth(), 0.0f);
    EXPECT_EQ(finder.getInputHeight(), 0.0f);

    Mask mask(320, 240);
    mask.block(10, 10, 20, 20);
    ASSERT_EQ(gameSearch(finder, mask.image), 1);
    EXPECT_EQ(finder.getInputWidth(), 320.0f);
    EXPECT_EQ(finder.getInputHeight(), 240.0f);
    finder.clearResults();
    EXPECT_TRUE(finder.blobs.empty());
    EXPECT_EQ(finder.blobCount, 0);
}

// Filled w x h blocks have contour area (w-1)(h-1): the outline runs through
// the centres of the border pixels.
TEST(ContourFinder, AreaBoundsAreExclusive) {
    struct Case {
        const char* name;
        std::function<void(Mask&)> draw;
        float area;  // expected record area, or 0 for "no record"
    };
    const Case cases[] = {
        {"empty mask", [](Mask&) {}, 0.0f},
        {"area exactly 20 (5x6 block)", [](Mask& m) { m.block(50, 50, 5, 6); }, 0.0f},
        {"area 20.5 (5x6 block with a pixel beside its top row)",
         [](Mask& m) { m.block(50, 50, 5, 6).pixel(55, 50); }, 20.5f},
        {"area 21 (4x8 block)", [](Mask& m) { m.block(50, 50, 4, 8); }, 21.0f},
        {"area exactly 27200 (161x171 block)", [](Mask& m) { m.block(10, 10, 161, 171); }, 0.0f},
        {"area 27199.5 (161x171 block less a corner)",
         [](Mask& m) { m.block(10, 10, 161, 171).pixel(10, 10, 0); }, 27199.5f},
        {"object too close to the camera (200x200)", [](Mask& m) { m.block(10, 10, 200, 200); }, 0.0f},
        {"single pixel", [](Mask& m) { m.pixel(100, 100); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        c.draw(mask);
        ContourFinder finder;
        const int found = gameSearch(finder, mask.image);
        EXPECT_EQ(found, finder.blobCount);
        EXPECT_EQ(static_cast<size_t>(found), finder.blobs.size());
        if (c.area == 0.0f) {
            EXPECT_EQ(found, 0);
        } else {
            ASSERT_EQ(found, 1);
            EXPECT_EQ(finder.blobs[0].area, c.area);
        }
    }
}

TEST(ContourFinder, KeepsTheLargestBlobsInDescendingOrder) {
    // Twelve square blocks of sides 6, 8, ..., 28 (areas 25 .. 729), placed
    // in scrambled order so walk order and size order differ.
    const int sides[12] = {14, 6, 28, 10, 20, 8, 24, 16, 12, 26, 18, 22};
    Mask mask(320, 240);
    int x = 4, y = 4;
    for (int i = 0; i < 12; ++i) {
        if (x + sides[i] > 316) {
            x = 4;
            y += 40;
        }
        mask.block(x, y, sides[i], sides[i]);
        x += sides[i] + 4;
    }
    const std::vector<float> expected = {729, 625, 529, 441, 361, 289, 225, 169, 121, 81};

    struct Case {
        const char* name;
        int maxBlobs;
        size_t count;
    };
    const Case cases[] = {
        {"game limit 10", 10, 10}, {"limit 3", 3, 3}, {"limit above count", 50, 12},
        {"limit 0", 0, 0},         {"negative limit", -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContourFinder finder;
        const int found = finder.findBlobs(mask.image, 20, 27200, c.maxBlobs, false, false);
        ASSERT_EQ(static_cast<size_t>(found), c.count);
        ASSERT_EQ(finder.blobs.size(), c.count);
        for (size_t i = 0; i < c.count; ++i) {
            const Blob& b = finder.blobs[i];
            if (i < expected.size()) {
                EXPECT_EQ(b.area, expected[i]) << "record " << i;
            }
            if (i > 0) {
                EXPECT_GE(finder.blobs[i - 1].area, b.area);
            }
            EXPECT_EQ(static_cast<size_t>(b.pointCount), b.points.size());
            EXPECT_FALSE(b.isHole);
        }
    }
}

TEST(ContourFinder, MeasuresKnownShapes) {
    struct Case {
        const char* name;
        std::function<void(Mask&)> draw;
        float area, perimeter;
        Rectangle box;
        float cx, cy;
        int points;  // -1: not checked
    };
    const float diskR = 20.0f;
    const Case cases[] = {
        {"5x4 block at (10,20)", [](Mask& m) { m.block(10, 20, 5, 4); }, 12.0f, 14.0f, {10, 20, 5, 4}, 12.0f,
         21.5f, 14},
        {"40x30 block at (200,100)", [](Mask& m) { m.block(200, 100, 40, 30); }, 39.0f * 29.0f,
         2.0f * (39.0f + 29.0f), {200, 100, 40, 30}, 219.5f, 114.5f, 2 * 39 + 2 * 29},
        // A filled circle is symmetric about its centre, so the centroid is exact.
        {"disk r=20 at (100,80)", [](Mask& m) { m.disk(100, 80, 20); }, -1.0f, -1.0f,
         {100 - diskR, 80 - diskR, 2 * diskR + 1, 2 * diskR + 1}, 100.0f, 80.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        c.draw(mask);
        ContourFinder finder;
        ASSERT_EQ(searchAnySize(finder, mask.image), 1);
        const Blob& b = finder.blobs[0];
        if (c.area >= 0) {
            EXPECT_FLOAT_EQ(b.area, c.area);
        }
        if (c.perimeter >= 0) {
            EXPECT_FLOAT_EQ(b.perimeter, c.perimeter);
        }
        EXPECT_EQ(b.boundingRect.x, c.box.x);
        EXPECT_EQ(b.boundingRect.y, c.box.y);
        EXPECT_EQ(b.boundingRect.width, c.box.width);
        EXPECT_EQ(b.boundingRect.height, c.box.height);
        EXPECT_FLOAT_EQ(b.centroid.x, c.cx);
        EXPECT_FLOAT_EQ(b.centroid.y, c.cy);
        EXPECT_EQ(b.centroid.z, 0.0f);
        if (c.points >= 0) {
            EXPECT_EQ(b.pointCount, c.points);
        }
        EXPECT_EQ(static_cast<size_t>(b.pointCount), b.points.size());
        EXPECT_GT(b.perimeter, 0.0f);
    }
}

// The search treats the picture's outermost rows and columns as background,
// as OpenCV's classic contour search does: regions touching the edge are
// traced one pixel inside it.
TEST(ContourFinder, RegionsAtThePictureEdgeLoseTheOuterFrame) {
    struct Case {
        const char* name;
        std::function<void(Mask&)> draw;
        int blobs;
        float area;
        int points;
        Rectangle box;
    };
    const Case cases[] = {
        {"30x30 block in the corner", [](Mask& m) { m.block(0, 0, 30, 30); }, 1, 784.0f, 112, {1, 1, 29, 29}},
        {"block on the right edge", [](Mask& m) { m.block(300, 100, 20, 10); }, 1, 162.0f, 54, {300, 100, 19, 10}},
        {"whole picture", [](Mask& m) { m.block(0, 0, 320, 240); }, 1, 75129.0f, 1108, {1, 1, 318, 238}},
        {"2-pixel bar on the left edge becomes a line and is dropped", [](Mask& m) { m.block(0, 50, 2, 60); }, 0, 0, 0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        c.draw(mask);
        ContourFinder finder;
        ASSERT_EQ(finder.findBlobs(mask.image, 20, 100000, 10, false, false), c.blobs);
        if (c.blobs == 0) continue;
        const Blob& b = finder.blobs[0];
        EXPECT_EQ(b.area, c.area);
        EXPECT_EQ(b.pointCount, c.points);
        EXPECT_EQ(b.boundingRect.x, c.box.x);
        EXPECT_EQ(b.boundingRect.y, c.box.y);
        EXPECT_EQ(b.boundingRect.width, c.box.width);
        EXPECT_EQ(b.boundingRect.height, c.box.height);
    }
}

// The aim code walks outlines in this order: first the leftmost pixel of the
// topmost row, then counter-clockwise on screen, down the left side.
TEST(ContourFinder, OuterOutlinesRunCounterClockwiseFromTheTopLeftPixel) {
    struct Case {
        const char* name;
        std::function<void(Mask&)> draw;
        cv::Point first, second;
    };
    const Case cases[] = {
        {"block", [](Mask& m) { m.block(10, 20, 5, 4); }, {10, 20}, {10, 21}},
        {"triangle with its apex up", [](Mask& m) { m.polygon({{60, 10}, {30, 60}, {90, 60}}); }, {60, 10},
         {59, 11}},
        {"L shape", [](Mask& m) { m.block(100, 100, 10, 40).block(100, 130, 40, 10); }, {100, 100}, {100, 101}},
        {"disk", [](Mask& m) { m.disk(200, 120, 25); }, {0, 0}, {0, 0}},
        {"region touching the image corner, traced inside the outer frame", [](Mask& m) { m.block(0, 0, 30, 30); },
         {1, 1}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        c.draw(mask);
        const cv::Mat& pixels = mask.image.getCvImage();

        // Leftmost pixel of the topmost row, found independently of the
        // finder; the picture's outermost rows and columns count as background.
        cv::Point topLeft(-1, -1);
        for (int y = 1; y < pixels.rows - 1 && topLeft.x < 0; ++y)
            for (int x = 1; x < pixels.cols - 1; ++x)
                if (pixels.at<uchar>(y, x)) {
                    topLeft = {x, y};
                    break;
                }
        if (c.first != cv::Point(0, 0)) {
            ASSERT_EQ(topLeft, c.first);
        }

        ContourFinder finder;
        ASSERT_EQ(searchAnySize(finder, mask.image), 1);
        const std::vector<Point>& pts = finder.blobs[0].points;
        ASSERT_GE(pts.size(), 4u);
        EXPECT_EQ(pts[0].x, static_cast<float>(topLeft.x));
        EXPECT_EQ(pts[0].y, static_cast<float>(topLeft.y));
        if (c.second != cv::Point(0, 0)) {
            EXPECT_EQ(pts[1].x, static_cast<float>(c.second.x));
            EXPECT_EQ(pts[1].y, static_cast<float>(c.second.y));
        } else {
            EXPECT_GT(pts[1].y, pts[0].y) << "the walk goes down first";
        }

        double twiceArea = 0.0;  // shoelace in screen coordinates (y down)
        for (size_t i = 0; i < pts.size(); ++i) {
            const Point& a = pts[i];
            const Point& b = pts[(i + 1) % pts.size()];
            const float dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
            EXPECT_TRUE(dx <= 1.0f && dy <= 1.0f && (dx + dy) > 0.0f)
                << "step " << i << " from (" << a.x << "," << a.y << ") to (" << b.x << "," << b.y << ")";
            EXPECT_EQ(pixels.at<uchar>(static_cast<int>(a.y), static_cast<int>(a.x)), 255) << "point " << i;
            EXPECT_EQ(a.z, 0.0f);
            twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        // With y pointing down, a counter-clockwise walk on screen has a
        // negative shoelace sum.
        EXPECT_LT(twiceArea, 0.0);
        EXPECT_FLOAT_EQ(static_cast<float>(std::fabs(twiceArea) / 2.0), finder.blobs[0].area);
    }
}

TEST(ContourFinder, FlagsExactlyTheHoleContours) {
    struct Case {
        const char* name;
        std::function<void(Mask&)> draw;
        bool findHoles;
        int minArea;
        int outer, holes;
    };
    const Case cases[] = {
        {"ring, holes searched", [](Mask& m) { m.block(50, 50, 40, 40).clearBlock(60, 60, 20, 20); }, true, 20, 1,
         1},
        {"ring, outer contours only", [](Mask& m) { m.block(50, 50, 40, 40).clearBlock(60, 60, 20, 20); }, false,
         20, 1, 0},
        {"two rings and a solid block",
         [](Mask& m) {
             m.block(10, 10, 30, 30).clearBlock(15, 15, 10, 10);
             m.block(100, 10, 50, 50).clearBlock(110, 20, 30, 30);
             m.block(200, 100, 20, 20);
         },
         true, 20, 3, 2},
        {"block with a one-pixel hole", [](Mask& m) { m.block(100, 100, 9, 9).pixel(104, 104, 0); }, true, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        c.draw(mask);
        ContourFinder finder;
        finder.findBlobs(mask.image, c.minArea, 27200, 10, c.findHoles, false);
        int outer = 0, holes = 0;
        for (const Blob& b : finder.blobs) {
            (b.isHole ? holes : outer)++;
            EXPECT_GT(b.area, 0.0f);
        }
        EXPECT_EQ(outer, c.outer);
        EXPECT_EQ(holes, c.holes);
    }
}

TEST(ContourFinder, ApproximationKeepsOnlyRunEnds) {
    struct Case {
        const char* name;
        bool approximate;
        int points;
    };
    const Case cases[] = {{"every chain point", false, 2 * 29 + 2 * 19}, {"run ends only", true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        mask.block(40, 40, 30, 20);
        ContourFinder finder;
        ASSERT_EQ(finder.findBlobs(mask.image, 20, 27200, 10, false, c.approximate), 1);
        EXPECT_EQ(finder.blobs[0].pointCount, c.points);
        EXPECT_EQ(finder.blobs[0].area, 29.0f * 19.0f);
    }
}

TEST(ContourFinder, LeavesTheCallersImageAlone) {
    Mask mask(320, 240);
    mask.block(10, 10, 30, 30).clearBlock(20, 20, 5, 5).disk(200, 100, 30).block(0, 200, 320, 40);
    const cv::Mat before = mask.image.getCvImage().clone();
    const unsigned char* data = mask.image.getCvImage().data;
    for (bool holes : {false, true}) {
        ContourFinder finder;
        finder.findBlobs(mask.image, 20, 27200, 10, holes, false);
        EXPECT_EQ(mask.image.getCvImage().data, data);
        EXPECT_EQ(cv::countNonZero(mask.image.getCvImage() != before), 0);
        EXPECT_EQ(mask.image.getROI().width, 320.0f);
    }
}

TEST(ContourFinder, ReusesTheWorkingImageUntilTheSizeChanges) {
    Mask small(320, 240), large(640, 480);
    small.block(10, 10, 20, 20);
    large.block(500, 400, 30, 30).block(10, 10, 20, 20);
    ProbeFinder finder;
    EXPECT_EQ(finder.allocations(), 0);

    struct Step {
        const char* name;
        const GrayscaleImage* image;
        int allocations;
        int found;
        float width;
    };
    const Step steps[] = {
        {"first 320x240", &small.image, 1, 1, 320}, {"second 320x240", &small.image, 1, 1, 320},
        {"third 320x240", &small.image, 1, 1, 320}, {"640x480", &large.image, 2, 2, 640},
        {"640x480 again", &large.image, 2, 2, 640}, {"back to 320x240", &small.image, 3, 1, 320},
    };
    const unsigned char* firstData = nullptr;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const std::string log = captureLog([&] { EXPECT_EQ(gameSearch(finder, *s.image), s.found); });
        EXPECT_EQ(log, "") << "a size change is silent";
        EXPECT_EQ(finder.allocations(), s.allocations);
        EXPECT_EQ(finder.getInputWidth(), s.width);
        EXPECT_TRUE(finder.storageEmpty()) << "no contour memory outlives a search";
        if (s.found == 2) {
            EXPECT_EQ(finder.blobs[0].boundingRect.x, 500.0f);
        }
        if (!firstData) firstData = finder.workData();
        if (s.allocations == 1) {
            EXPECT_EQ(finder.workData(), firstData);
        }
    }
}

TEST(ContourFinder, UnallocatedInputIsAnErrorNotACrash) {
    Mask mask(320, 240);
    mask.block(10, 10, 20, 20);
    ContourFinder finder;
    ASSERT_EQ(gameSearch(finder, mask.image), 1);

    GrayscaleImage unallocated;
    int found = -1;
    const std::string log = captureLog([&] { found = gameSearch(finder, unallocated); });
    EXPECT_EQ(found, 0);
    EXPECT_EQ(finder.blobCount, 0);
    EXPECT_TRUE(finder.blobs.empty()) << "the previous result is replaced";
    EXPECT_EQ(log, "ERROR: in findBlobs, input image is not allocated\n");

    // The finder still works afterwards.
    EXPECT_EQ(gameSearch(finder, mask.image), 1);
}

TEST(ContourFinder, SearchesOnlyTheInputsRegionOfInterest) {
    Mask mask(320, 240);
    mask.block(20, 30, 20, 20).block(200, 30, 30, 30);
    mask.image.setROI(10, 20, 150, 200);
    ContourFinder finder;
    int found = -1;
    const std::string log = captureLog([&] { found = gameSearch(finder, mask.image); });
    EXPECT_EQ(log, "");
    ASSERT_EQ(found, 1);
    // Coordinates are the whole image's, whatever the region.
    EXPECT_EQ(finder.blobs[0].boundingRect.x, 20.0f);
    EXPECT_EQ(finder.blobs[0].boundingRect.y, 30.0f);
    EXPECT_EQ(finder.blobs[0].points[0].x, 20.0f);
    EXPECT_EQ(finder.getInputWidth(), 320.0f);

    // A whole-image search with the same finder afterwards sees both blocks.
    mask.image.resetROI();
    EXPECT_EQ(gameSearch(finder, mask.image), 2);
}

TEST(ContourFinder, ZeroAreaContourGetsItsPointsMean) {
    struct Case {
        const char* name;
        std::function<void(Mask&)> draw;
        float cx, cy;
    };
    const Case cases[] = {
        {"single pixel", [](Mask& m) { m.pixel(40, 50); }, 40.0f, 50.0f},
        {"horizontal line", [](Mask& m) { m.block(10, 70, 5, 1); }, 12.0f, 70.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        c.draw(mask);
        ContourFinder finder;
        ASSERT_EQ(finder.findBlobs(mask.image, -1, 27200, 10, false, false), 1);
        EXPECT_EQ(finder.blobs[0].area, 0.0f);
        EXPECT_FALSE(finder.blobs[0].isHole);
        EXPECT_FLOAT_EQ(finder.blobs[0].centroid.x, c.cx);
        EXPECT_FLOAT_EQ(finder.blobs[0].centroid.y, c.cy);
    }
}

// What the search left out for its area is counted, so a player can be told
// why an object finds no blob; the counts describe the latest search only.
TEST(ContourFinder, CountsRegionsLeftOutForTheirArea) {
    struct Case {
        const char* name;
        std::function<void(Mask&)> draw;
        int minArea, maxArea, maxBlobs;
        bool findHoles;
        int found, tooSmall, tooLarge;
    };
    const Case cases[] = {
        {"empty mask", [](Mask&) {}, 20, 27200, 10, false, 0, 0, 0},
        {"a speck and a block of area exactly 20 beside a kept block",
         [](Mask& m) { m.pixel(100, 100).block(50, 50, 5, 6).block(150, 50, 4, 8); }, 20, 27200, 10, false, 1, 2, 0},
        {"an object filling the view", [](Mask& m) { m.block(0, 0, 320, 240); }, 20, 27200, 10, false, 0, 0, 1},
        {"area exactly 27200 and a speck", [](Mask& m) { m.block(10, 10, 161, 171).pixel(300, 200); }, 20, 27200, 10,
         false, 0, 1, 1},
        {"left out by the blob limit, not for area",
         [](Mask& m) { m.block(10, 10, 10, 10).block(40, 10, 10, 10).block(70, 10, 10, 10); }, 20, 27200, 2, false, 2,
         0, 0},
        {"a small hole when holes are searched", [](Mask& m) { m.block(50, 50, 40, 40).clearBlock(60, 60, 2, 2); }, 20,
         27200, 10, true, 1, 1, 0},
        {"crossed bounds: failing both counts as too small", [](Mask& m) { m.block(50, 50, 10, 10); }, 100, 50, 10,
         false, 0, 1, 0},
    };
    // One finder for every case: each search starts its counts afresh.
    ContourFinder finder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        c.draw(mask);
        EXPECT_EQ(finder.findBlobs(mask.image, c.minArea, c.maxArea, c.maxBlobs, c.findHoles, false), c.found);
        EXPECT_EQ(finder.tooSmallCount, c.tooSmall);
        EXPECT_EQ(finder.tooLargeCount, c.tooLarge);
    }

    // Neither clearing nor a failed search keeps the counts of an earlier search.
    Mask dusty(320, 240);
    dusty.pixel(10, 10).block(0, 100, 320, 140);
    const auto search = [&] {
        finder.findBlobs(dusty.image, 20, 27200, 10, false, false);
        ASSERT_EQ(finder.tooSmallCount, 1);
        ASSERT_EQ(finder.tooLargeCount, 1);
    };
    search();
    finder.clearResults();
    EXPECT_EQ(finder.tooSmallCount, 0);
    EXPECT_EQ(finder.tooLargeCount, 0);
    search();
    GrayscaleImage unallocated;
    captureLog([&] { finder.findBlobs(unallocated, 20, 27200, 10, false, false); });
    EXPECT_EQ(finder.tooSmallCount, 0);
    EXPECT_EQ(finder.tooLargeCount, 0);
}
