// The grey-image finder around the core's: what it adds to the search (the
// grey image and its region of interest, the error for an unallocated input,
// the input width and height, the counts and buffers carried from the core).
// The search's own rules (bounds, order, measurements, outlines, holes) are
// tested in tests/core/BlobFinderTest.cpp; ContourFinderIdentityTest.cpp
// holds this finder to the OpenCV search bit for bit.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <opencv2/imgproc.hpp>

#include "tests/lib/AllocationCounter.h"
#include "tests/vision/CaptureLog.h"
#include "vision/ContourFinder.h"

using namespace camduel::framework;
using namespace camduel::vision;

namespace {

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
};

int gameSearch(ContourFinder& finder, const GrayscaleImage& image) {
    return finder.findBlobs(image, 20, 27200, 10, false, false);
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

// The search's buffers and the records' point lists are kept from search to
// search: once every size has been seen, searches allocate nothing, a size
// change among them included, and say nothing about it.
TEST(ContourFinder, KeepsItsBuffersAcrossSearchesAndSizes) {
    Mask small(320, 240), large(640, 480);
    small.block(10, 10, 20, 20);
    large.block(500, 400, 30, 30).block(10, 10, 20, 20);
    struct Step {
        const char* name;
        const GrayscaleImage* image;
        int found;
        float width, firstX;
    };
    const Step steps[] = {
        {"320x240", &small.image, 1, 320, 10},         {"320x240 again", &small.image, 1, 320, 10},
        {"640x480", &large.image, 2, 640, 500},        {"640x480 again", &large.image, 2, 640, 500},
        {"back to 320x240", &small.image, 1, 320, 10},
    };
    ContourFinder finder;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.name) + (pass ? ", warm" : ", first pass"));
            long allocations = 0;
            const std::string log = captureLog([&] {
                const long before = camduel::testing::allocationsSoFar();
                EXPECT_EQ(gameSearch(finder, *s.image), s.found);
                allocations = camduel::testing::allocationsSoFar() - before;
            });
            EXPECT_EQ(log, "") << "a size change is silent";
            if (pass == 1) {
                EXPECT_EQ(allocations, 0);
            }
            EXPECT_EQ(finder.getInputWidth(), s.width);
            EXPECT_EQ(finder.blobs[0].boundingRect.x, s.firstX);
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

// The counts of what the search left out for its area (see the core's
// tests for their rules) come from the latest search only: neither clearing
// nor a failed search keeps those of an earlier search.
TEST(ContourFinder, CountsComeFromTheLatestSearchOnly) {
    ContourFinder finder;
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
    search();
    Mask clean(320, 240);
    clean.block(50, 50, 10, 10);
    EXPECT_EQ(finder.findBlobs(clean.image, 20, 27200, 10, false, false), 1);
    EXPECT_EQ(finder.tooSmallCount, 0);
    EXPECT_EQ(finder.tooLargeCount, 0);
}
