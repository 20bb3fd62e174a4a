// The finder's inspection drawing in a real GLUT window (needs DISPLAY).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "GlTestWindow.h"
#include "platform/Draw.h"
#include "vision/ContourFinder.h"

using namespace camduel::framework;
using namespace camduel::platform;
using namespace camduel::vision;

namespace {

// Twice 320x240 in both directions, so a search of that size drawn over the whole window scales by
// exactly 2.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

const drawtest::Rgb kBoxColour = drawtest::rgbFromHex(0xDD00CC);
const drawtest::Rgb kOutlineColour = drawtest::rgbFromHex(0x00FFFF);

// A spot in window pixels. Probes with present false often sit where a line would fall if the
// scale or anchor were wrong.
struct Probe {
    int x, y;
    bool box;  // the box colour is expected (or not) here
    bool present;
};

// Counts over a small square, so a line a pixel off still registers. A probe expected to be empty
// must keep that distance from lines of its colour.
int countNear(const drawtest::Snapshot& shot, const drawtest::Rgb& colour, int x, int y) {
    return shot.count(colour, x - 3, y - 3, x + 4, y + 4);
}

// A blob set by hand: box (20,20,60,40) and an open U-shaped outline
// (100,100) down to (100,150), across to (150,150), up to (150,100).
Blob handBlob() {
    Blob b;
    // The box does not enclose the points, so box and outline can be probed apart.
    b.boundingRect = Rectangle{20, 20, 60, 40};
    // The sides add 51, 50 and 50 points, 151 in all, with no corner repeated. The case with
    // pointCount 51 relies on the left side coming first.
    for (int y = 100; y <= 150; ++y) b.points.push_back(Point{100, float(y), 0});
    for (int x = 101; x <= 150; ++x) b.points.push_back(Point{float(x), 150, 0});
    for (int y = 149; y >= 100; --y) b.points.push_back(Point{150, float(y), 0});
    b.pointCount = static_cast<int>(b.points.size());
    return b;
}

// Run for the picture size it leaves in the finder. It must come before blobs is set, because a
// search replaces the records.
void searchEmpty320(ContourFinder& finder) {
    GrayscaleImage empty;
    empty.allocate(320, 240);
    finder.findBlobs(empty, 20, 27200, 10, false, false);
}

}  // namespace

TEST(ContourFinderDraw, PlacesBoxesAndOutlinesByScaleAndAnchor) {
    std::string whyNot;
    ASSERT_TRUE(drawtest::openTestWindow(kWidth, kHeight, whyNot)) << whyNot;

    struct Case {
        const char* name;
        std::function<void(ContourFinder&)> run;  // prepares the finder and draws
        std::vector<Probe> probes;
    };
    const int kUPoints = static_cast<int>(handBlob().points.size());
    // At scale 2 the hand-made box starts at (40,40) and is 120 wide, so (100,40) lies on its top
    // edge. The U's left side moves to x 200, y 200 to 300, which puts (200,250) on it.
    const Case cases[] = {
        {"before any search the scale is 1",
         [](ContourFinder& f) {
             f.blobs = {handBlob()};
             f.draw(0, 0, kWidth, kHeight);
         },
         {{50, 20, true, true}, {100, 40, true, false}, {100, 125, false, true}, {200, 250, false, false}}},
        {"320x240 search drawn into 640x480 doubles",
         [](ContourFinder& f) {
             searchEmpty320(f);
             f.blobs = {handBlob()};
             f.draw(0, 0, kWidth, kHeight);
         },
         {{100, 40, true, true}, {50, 20, true, false}, {200, 250, false, true}, {100, 125, false, false}}},
        {"draw at a position uses the searched size",
         [](ContourFinder& f) {
             searchEmpty320(f);
             f.blobs = {handBlob()};
             f.draw(0, 0);
         },
         {{50, 20, true, true}, {100, 125, false, true}, {100, 40, true, false}}},
        {"anchor as a fraction of the drawn size",
         [](ContourFinder& f) {
             searchEmpty320(f);
             f.blobs = {handBlob()};
             // Half of 320x240 is (160,120), taken off the position (320,240). The box top then
             // lies at y 120 + 20 = 140.
             f.setAnchorFraction(0.5f, 0.5f);
             f.draw(320, 240, 320, 240);  // origin (160, 120)
         },
         {{210, 140, true, true}, {50, 20, true, false}, {260, 245, false, true}}},
        {"anchor in pixels",
         [](ContourFinder& f) {
             searchEmpty320(f);
             f.blobs = {handBlob()};
             // The box top moves to y 95 + 20 = 115. Without the anchor it would be at 120, where
             // the second probe looks.
             f.setAnchorOffset(10, 5);
             f.draw(100, 100);  // origin (90, 95)
         },
         {{140, 115, true, true}, {150, 120, true, false}, {190, 220, false, true}}},
        {"cleared anchor",
         [](ContourFinder& f) {
             searchEmpty320(f);
             f.blobs = {handBlob()};
             f.setAnchorFraction(0.5f, 0.5f);
             f.clearAnchor();
             f.draw(100, 100);
         },
         {{150, 120, true, true}, {200, 225, false, true}}},
        {"the outline is not closed",
         [](ContourFinder& f) {
             // (125,100) lies midway between the U's open ends, where a closing line would pass.
             f.blobs = {handBlob()};
             f.draw(0, 0, kWidth, kHeight);
         },
         {{100, 125, false, true}, {125, 150, false, true}, {150, 125, false, true}, {125, 100, false, false}}},
        {"only the first pointCount points",
         [](ContourFinder& f) {
             Blob b = handBlob();
             b.pointCount = 51;  // the left side only
             f.blobs = {b};
             f.draw(0, 0, kWidth, kHeight);
         },
         {{100, 125, false, true}, {125, 150, false, false}}},
        {"a pointCount past the list draws the list",
         [kUPoints](ContourFinder& f) {
             Blob b = handBlob();
             // 1151 against 151 stored points: drawing has to stop at the end of the list.
             b.pointCount = kUPoints + 1000;
             f.blobs = {b};
             f.draw(0, 0, kWidth, kHeight);
         },
         {{150, 125, false, true}, {125, 100, false, false}}},
        {"blobs from a real search",
         [](ContourFinder& f) {
             GrayscaleImage mask;
             mask.allocate(320, 240);
             cv::circle(mask.getCvImage(), cv::Point(100, 80), 30, cv::Scalar(255), cv::FILLED);
             // A failed ASSERT leaves only this lambda, so the probes below still run.
             ASSERT_EQ(f.findBlobs(mask, 20, 27200, 10, false, false), 1);
             f.draw(0, 0, kWidth, kHeight);
         },
         // Box corner (70,50) doubled; the disk's leftmost point (70,80) doubled.
         {{140, 100, true, true}, {140, 160, false, true}, {140, 100, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawtest::beginPass(0);
        // Filling is switched on first, so outline mode found after the run was set by this case's
        // drawing and not left by the one before.
        fillShapes();
        // A new finder per case keeps an earlier searched size or anchor from shifting the next
        // drawing.
        ContourFinder finder;
        c.run(finder);
        EXPECT_FALSE(isFillingShapes()) << "outline mode stays set";
        // Must come after the run, as the probes look for what it drew.
        const drawtest::Snapshot shot;
        for (const Probe& p : c.probes) {
            const drawtest::Rgb& colour = p.box ? kBoxColour : kOutlineColour;
            const int n = countNear(shot, colour, p.x, p.y);
            if (p.present) {
                EXPECT_GT(n, 0) << drawtest::toString(colour) << " expected near (" << p.x << "," << p.y << ")";
            } else {
                EXPECT_EQ(n, 0) << drawtest::toString(colour) << " not expected near (" << p.x << "," << p.y << ")";
            }
        }
    }
}
