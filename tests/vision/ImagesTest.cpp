/*
 * Exercises the grey and colour image buffers through their whole life: sizes before allocation,
 * after it and after clearing, raw pixel upload, colour to grey conversion, assignment between
 * regions, and clipping of regions. The larger tests run a table of cases under SCOPED_TRACE,
 * which names the failing case. Where an operation may be refused, the log is captured around that
 * one call, so that both the message and the untouched pixels can be checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include <string>
#include <type_traits>
#include <vector>

#include "tests/vision/CaptureLog.h"
#include "vision/Images.h"

using namespace camduel::framework;
using namespace camduel::vision;

namespace {

// A colour image whose every pixel holds (seed, seed + 1, seed + 2) offset by
// its position, so any unexpected write shows.
void fillPattern(ColorImage& image, int seed) {
    // The channels are seed + x, seed + y and seed + x + y, cut to 8 bits: with seed 7, pixel (2,
    // 1) holds 9, 8, 10. The image must already be allocated.
    cv::Mat& m = image.getCvImage();
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x)
            m.at<cv::Vec3b>(y, x) =
                cv::Vec3b(static_cast<uchar>(seed + x), static_cast<uchar>(seed + y), static_cast<uchar>(seed + x + y));
}

bool sameBytes(const cv::Mat& a, const cv::Mat& b) {
    // This test comes first because OpenCV cannot compare matrices of different size or type
    // element by element.
    if (a.size() != b.size() || a.type() != b.type()) return false;
    // Two empty images count as equal. countNonZero accepts one channel only, so reshape(1)
    // spreads the colour channels out as extra columns.
    return a.empty() || cv::countNonZero(a.reshape(1) != b.reshape(1)) == 0;
}

}  // namespace

// A colour image copied by assignment would share its pixels with the
// original; only the grey images' pixel copies are offered.
static_assert(!std::is_copy_assignable_v<ColorImage>, "colour images are not assigned to each other");
// These two asserts prove only that the assignments compile; what they do to the pixels is checked
// at run time below.
static_assert(std::is_assignable_v<GrayscaleImage&, const ColorImage&>, "grey from colour converts");
static_assert(std::is_assignable_v<GrayscaleImage&, const GrayscaleImage&>, "grey from grey copies pixels");

TEST(ImageBuffers, SizeReadsZeroUntilAllocatedAndAfterClear) {
    GrayscaleImage grey;
    ColorImage colour;
    EXPECT_EQ(grey.getWidth(), 0.0f);
    EXPECT_EQ(grey.getHeight(), 0.0f);
    EXPECT_EQ(colour.getWidth(), 0.0f);
    EXPECT_FALSE(grey.isAllocated());
    EXPECT_EQ(grey.getPixels(), nullptr);

    grey.allocate(320, 240);
    colour.allocate(320, 240);
    EXPECT_EQ(grey.getWidth(), 320.0f);
    EXPECT_EQ(grey.getHeight(), 240.0f);
    EXPECT_EQ(grey.getCvImage().type(), CV_8UC1);
    EXPECT_EQ(colour.getCvImage().type(), CV_8UC3);
    EXPECT_EQ(cv::countNonZero(colour.getCvImage().reshape(1)), 0) << "allocation zero-fills";
    const Rectangle roi = colour.getROI();
    EXPECT_EQ(roi.x, 0.0f);
    EXPECT_EQ(roi.width, 320.0f);
    EXPECT_EQ(roi.height, 240.0f);

    grey.clear();
    EXPECT_FALSE(grey.isAllocated());
    EXPECT_EQ(grey.getWidth(), 0.0f);
    EXPECT_EQ(grey.getHeight(), 0.0f);
    // Clearing must drop the region too, or a stale one would describe pixels that are gone.
    EXPECT_EQ(grey.getROI().width, 0.0f);
}

// Width and height must both match. A refused call neither resizes the image nor allocates one
// that has no pixels yet.
TEST(ImageBuffers, SetFromPixelsCopiesOnlyWhenTheSizeMatches) {
    struct Case {
        const char* name;
        int allocW, allocH;  // 0: leave unallocated
        int width, height;
        bool copied;
    };
    // 6x2 and 4x3 are both 12 pixels, or 36 bytes, so a check of the byte count alone would let
    // that case through.
    const Case cases[] = {
        {"same size", 5, 3, 5, 3, true},          {"wider", 5, 3, 6, 3, false},
        {"shorter", 5, 3, 5, 2, false},           {"same byte count, other shape", 6, 2, 4, 3, false},
        {"unallocated image", 0, 0, 5, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorImage image;
        if (c.allocW > 0) {
            image.allocate(c.allocW, c.allocH);
            fillPattern(image, 7);
        }
        // The clone is needed because a plain cv::Mat copy would share the pixels and change along
        // with the image.
        const cv::Mat before = image.getCvImage().clone();
        std::vector<unsigned char> pixels(static_cast<size_t>(c.width) * c.height * 3);
        // The bytes count down from 200 and stay above 146 in the largest case, while the pattern
        // reaches 13 at most, so a single copied byte would show.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(200 - i);

        const std::string log = captureLog([&] { image.setFromPixels(pixels.data(), c.width, c.height); });
        if (c.copied) {
            EXPECT_EQ(log, "");
            // Stops the test here on null, before the next line reads through the pointer.
            ASSERT_NE(image.getPixels(), nullptr);
            EXPECT_EQ(std::vector<unsigned char>(image.getPixels(), image.getPixels() + pixels.size()), pixels);
            // Byte order in the image is the caller's: pixel (1, 2) starts at byte (2*5+1)*3.
            EXPECT_EQ(image.getCvImage().at<cv::Vec3b>(2, 1)[0], pixels[33]);
        } else {
            EXPECT_EQ(log, "ERROR: in setFromPixels, size mismatch\n");
            EXPECT_TRUE(sameBytes(image.getCvImage(), before)) << "image must stay unchanged";
        }
    }
}

// The mixed colour tells the channel order: 29.9 + 88.05 + 22.8 = 140.75 gives 141, whereas
// reading blue first would give 159.
TEST(ImageBuffers, GreyFromColourUsesLuminanceWithRedFirst) {
    struct Case {
        const char* name;
        cv::Vec3b rgb;
        uchar grey;
    };
    // 0.299 R + 0.587 G + 0.114 B, rounded as OpenCV's 8-bit conversion does.
    const Case cases[] = {
        {"mask background", {0, 0, 0}, 0},           {"mask foreground", {255, 255, 255}, 255},
        {"pure red (first byte)", {255, 0, 0}, 76},  {"pure green", {0, 255, 0}, 150},
        {"pure blue (third byte)", {0, 0, 255}, 29}, {"mixed", {100, 150, 200}, 141},
    };
    ColorImage colour;
    // Each case takes one column, so a single assignment converts them all; the second row shows
    // that the conversion goes past the first.
    colour.allocate(static_cast<int>(std::size(cases)), 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        colour.getCvImage().at<cv::Vec3b>(0, static_cast<int>(i)) = cases[i].rgb;
        colour.getCvImage().at<cv::Vec3b>(1, static_cast<int>(i)) = cases[i].rgb;
    }
    GrayscaleImage grey;
    grey.allocate(static_cast<int>(std::size(cases)), 2);
    const std::string log = captureLog([&] { grey = colour; });
    EXPECT_EQ(log, "");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(grey.getCvImage().at<uchar>(0, static_cast<int>(i)), cases[i].grey);
        EXPECT_EQ(grey.getCvImage().at<uchar>(1, static_cast<int>(i)), cases[i].grey);
    }
}

TEST(ImageBuffers, AssignmentCopiesRegionToRegionAndRefusesMismatches) {
    struct Case {
        const char* name;
        cv::Rect sourceRoi;  // empty: whole image
        cv::Rect targetRoi;
        bool copied;
    };
    const Case cases[] = {
        {"whole images", {}, {}, true},
        {"equal regions at other places", {1, 1, 3, 2}, {4, 0, 3, 2}, true},
        {"source region smaller", {0, 0, 3, 2}, {}, false},
        {"target region smaller", {}, {2, 2, 4, 4}, false},
        {"same area, other shape", {0, 0, 2, 3}, {0, 0, 3, 2}, false},
    };
    for (const Case& c : cases) {
        for (bool fromColour : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fromColour ? " (from colour)" : " (from grey)"));
            ColorImage colour;
            colour.allocate(8, 6);
            fillPattern(colour, 10);
            GrayscaleImage greySource;
            greySource.allocate(8, 6);
            // This must happen before any region is set, so that the grey source holds the whole
            // converted picture.
            greySource = colour;  // both whole: a plain conversion
            GrayscaleImage target;
            target.allocate(8, 6);
            // 99 marks untouched pixels: the pattern's values lie between 10 and 22, so no copied
            // pixel can be mistaken for it.
            target.getCvImage().setTo(cv::Scalar(99));
            if (!c.sourceRoi.empty()) {
                colour.setROI(c.sourceRoi.x, c.sourceRoi.y, c.sourceRoi.width, c.sourceRoi.height);
                greySource.setROI(c.sourceRoi.x, c.sourceRoi.y, c.sourceRoi.width, c.sourceRoi.height);
            }
            if (!c.targetRoi.empty())
                target.setROI(c.targetRoi.x, c.targetRoi.y, c.targetRoi.width, c.targetRoi.height);

            // Serves both branches, since the grey source holds the converted colours and has the
            // same region as the colour image.
            const cv::Mat expectedRegion = greySource.roiView().clone();
            const std::string log = captureLog([&] {
                if (fromColour)
                    target = colour;
                else
                    target = greySource;
            });

            const cv::Mat& t = target.getCvImage();
            if (c.copied) {
                EXPECT_EQ(log, "");
                EXPECT_TRUE(sameBytes(target.roiView(), expectedRegion));
                // Outside the target region nothing was written.
                cv::Mat outside = t.clone();
                // Painting the target region back to 99 on a copy leaves only stray writes
                // different from 99. Without a target region the whole copy is painted.
                outside(c.targetRoi.empty() ? cv::Rect(0, 0, 8, 6) : c.targetRoi).setTo(cv::Scalar(99));
                EXPECT_EQ(cv::countNonZero(outside != 99), 0);
            } else {
                EXPECT_EQ(log, "ERROR: in =, ROI mismatch\n");
                EXPECT_EQ(cv::countNonZero(t != 99), 0) << "target must stay unchanged";
            }
        }
    }
}

TEST(ImageBuffers, RegionOfInterestIsKeptInsideTheImage) {
    struct Case {
        const char* name;
        cv::Rect asked;
        cv::Rect kept;
    };
    // The region is intersected with the 8x6 image, not shifted into it: from origin (-2, -1), a
    // 4x4 request keeps columns 0 to 1 and rows 0 to 2, hence 2x3.
    const Case cases[] = {
        {"inside", {2, 1, 4, 3}, {2, 1, 4, 3}},
        {"past the right and bottom", {6, 4, 10, 10}, {6, 4, 2, 2}},
        {"negative origin", {-2, -1, 4, 4}, {0, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrayscaleImage image;
        image.allocate(8, 6);
        image.setROI(c.asked.x, c.asked.y, c.asked.width, c.asked.height);
        const Rectangle r = image.getROI();
        EXPECT_EQ(cv::Rect(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                           static_cast<int>(r.height)),
                  c.kept);
        // The view must follow the clipped size, not the one asked for.
        EXPECT_EQ(image.roiView().size(), c.kept.size());
        image.resetROI();
        EXPECT_EQ(image.getROI().width, 8.0f);
        EXPECT_EQ(image.getROI().height, 6.0f);
    }
}
