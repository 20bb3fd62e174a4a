// The finder against the search as first written (ReferenceFinder), bit for
// bit in every record field and point, on thousands of random masks: sizes
// from tiny to the game's, blobs touching the picture's edges, rings with
// holes, speckles, lines and single pixels (zero-area contours with a
// negative minArea), holes mode and approximation on and off, regions of
// interest, and every record limit from none to all. Records of equal area
// must come in the same order as well: the reference sorts stably over
// cv::findContours' order, so ties are pinned down, many of them included.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "reference/ReferenceFinder.h"
#include "tests/lib/BlobRecords.h"
#include "vision/ContourFinder.h"

using namespace camduel::framework;
using namespace camduel::vision;

namespace {

std::string difference(const std::vector<Blob>& want, const std::vector<Blob>& got) {
    return camduel::testing::blobDifference(want, got);
}

void drawRandomMask(cv::Mat& m, std::mt19937& rng) {
    m.setTo(0);
    const int w = m.cols, h = m.rows;
    auto coord = [&](int limit) { return static_cast<int>(rng() % static_cast<unsigned>(limit + 20)) - 10; };
    const int shapes = static_cast<int>(rng() % 14);
    for (int s = 0; s < shapes; ++s) {
        const cv::Scalar on(1 + rng() % 255);  // any non-zero value is foreground
        switch (rng() % 6) {
            case 0:
                cv::rectangle(m, cv::Rect(coord(w), coord(h), 1 + rng() % (w / 2 + 1), 1 + rng() % (h / 2 + 1)), on,
                              cv::FILLED);
                break;
            case 1:
                cv::circle(m, cv::Point(coord(w), coord(h)), 1 + static_cast<int>(rng() % (w / 3 + 2)), on, cv::FILLED);
                break;
            case 2: {  // a ring: a hole inside
                const cv::Point c(coord(w), coord(h));
                const int r = 4 + static_cast<int>(rng() % (w / 3 + 2));
                cv::circle(m, c, r, on, cv::FILLED);
                cv::circle(m, c, r / 2, cv::Scalar(0), cv::FILLED);
                break;
            }
            case 3: {
                std::vector<cv::Point> corners;
                for (int k = 0; k < 3 + static_cast<int>(rng() % 8); ++k) corners.emplace_back(coord(w), coord(h));
                cv::fillPoly(m, std::vector<std::vector<cv::Point>>{corners}, on);
                break;
            }
            case 4: cv::line(m, cv::Point(coord(w), coord(h)), cv::Point(coord(w), coord(h)), on, 1); break;
            default:
                for (int k = 0; k < 40; ++k)
                    m.at<uchar>(static_cast<int>(rng() % h), static_cast<int>(rng() % w)) = 255;
                break;
        }
    }
    // Sometimes a noise field, for many small contours and ragged outlines.
    if (rng() % 5 == 0) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (rng() % 3 == 0) m.at<uchar>(y, x) = 255;
    }
}

}  // namespace

TEST(ContourFinderIdentity, RandomMasksMatchTheOriginalSearch) {
    std::mt19937 rng(2024);
    const cv::Size sizes[] = {{320, 240}, {64, 48}, {17, 13}, {3, 3}, {2, 9}, {9, 1}, {40, 200}};
    ContourFinder finder;  // one finder throughout: its kept buffers must not leak state between searches
    int mismatches = 0;
    constexpr int rounds = 3000;
    for (int round = 0; round < rounds; ++round) {
        const cv::Size size = sizes[round % 7 == 0 ? 0 : rng() % 7];
        GrayscaleImage mask;
        mask.allocate(size.width, size.height);
        drawRandomMask(mask.getCvImage(), rng);
        if (rng() % 4 == 0) {
            const int x = static_cast<int>(rng() % size.width), y = static_cast<int>(rng() % size.height);
            mask.setROI(x, y, 1 + static_cast<int>(rng() % (size.width - x)),
                        1 + static_cast<int>(rng() % (size.height - y)));
        }
        const cv::Mat before = mask.getCvImage().clone();
        const bool holes = rng() % 3 == 0, approximate = rng() % 4 == 0;
        const int minArea = static_cast<int>(rng() % 4 == 0 ? -1 : rng() % 40);
        const int maxArea = static_cast<int>(rng() % 5 == 0 ? 100 + rng() % 500 : 27200);
        const int maxBlobs = static_cast<int>(rng() % 6 == 0 ? rng() % 3 : 10 + rng() % 90) - (rng() % 20 == 0);

        const std::vector<Blob> want =
            camduel::reference::findBlobs(mask, minArea, maxArea, maxBlobs, holes, approximate);
        const int found = finder.findBlobs(mask, minArea, maxArea, maxBlobs, holes, approximate);
        const std::string diff = difference(want, finder.blobs);
        const bool inputKept = cv::countNonZero(before != mask.getCvImage()) == 0;
        if (!diff.empty() || found != static_cast<int>(want.size()) || !inputKept) {
            if (++mismatches <= 5)
                ADD_FAILURE() << "round " << round << " (" << size.width << "x" << size.height << ", holes " << holes
                              << ", approximate " << approximate << "): " << diff
                              << (inputKept ? "" : " input changed");
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The game's own busy kind of mask, many times over with varied shapes: the
// long outlines the aim uses must come out identical too.
TEST(ContourFinderIdentity, GameSearchesOfLongOutlinesMatch) {
    std::mt19937 rng(77);
    ContourFinder finder;
    int mismatches = 0, records = 0;
    for (int round = 0; round < 300; ++round) {
        GrayscaleImage mask;
        mask.allocate(320, 240);
        cv::Mat& m = mask.getCvImage();
        for (int s = 0; s < 6; ++s) {
            std::vector<cv::Point> star;
            const cv::Point c(static_cast<int>(rng() % 320), static_cast<int>(rng() % 240));
            const int spikes = 5 + static_cast<int>(rng() % 20);
            for (int i = 0; i < 2 * spikes; ++i) {
                const double r = (i % 2 == 0) ? 20.0 + rng() % 40 : 8.0 + rng() % 10;
                const double a = M_PI * i / spikes;
                star.emplace_back(c.x + static_cast<int>(r * std::cos(a)), c.y + static_cast<int>(r * std::sin(a)));
            }
            cv::fillPoly(m, std::vector<std::vector<cv::Point>>{star}, cv::Scalar(255));
        }
        const std::vector<Blob> want = camduel::reference::findBlobs(mask, 20, 27200, 10, false, false);
        finder.findBlobs(mask, 20, 27200, 10, false, false);
        records += static_cast<int>(want.size());
        const std::string diff = difference(want, finder.blobs);
        if (!diff.empty() && ++mismatches <= 5) ADD_FAILURE() << "round " << round << ": " << diff;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(records, 600);  // the rounds really made records to compare
}

// Masks made of ties: many regions of one area (more than an unstable sort
// keeps in order), some among larger ones, rings whose holes tie with each
// other, specks, every flag combination.
TEST(ContourFinderIdentity, EqualAreasComeInTheSameOrder) {
    struct Case {
        const char* name;
        int regions;      // equal 7x7 blocks on a grid
        bool withLarger;  // every fifth block 9x7 instead
        bool asRings;     // a 3x3 hole in each block
    };
    const Case cases[] = {
        {"two equal blocks", 2, false, false},
        {"sixteen equal blocks", 16, false, false},
        {"seventeen equal blocks", 17, false, false},
        {"sixty equal blocks", 60, false, false},
        {"sixty blocks, a fifth larger", 60, true, false},
        {"forty rings", 40, false, true},
    };
    ContourFinder finder;
    for (const Case& c : cases) {
        GrayscaleImage mask;
        mask.allocate(320, 240);
        cv::Mat& m = mask.getCvImage();
        for (int i = 0; i < c.regions; ++i) {
            const cv::Point at(4 + 26 * (i % 12), 4 + 30 * (i / 12));
            cv::rectangle(m, cv::Rect(at.x, at.y, c.withLarger && i % 5 == 2 ? 9 : 7, 7), cv::Scalar(255), cv::FILLED);
            if (c.asRings) cv::rectangle(m, cv::Rect(at.x + 2, at.y + 2, 3, 3), cv::Scalar(0), cv::FILLED);
        }
        for (int flags = 0; flags < 4; ++flags) {
            const bool holes = flags & 1, approximate = flags & 2;
            SCOPED_TRACE(std::string(c.name) + (holes ? ", holes" : "") + (approximate ? ", corners" : ""));
            const std::vector<Blob> want = camduel::reference::findBlobs(mask, 0, 27200, 1000, holes, approximate);
            ASSERT_GE(want.size(), static_cast<size_t>(c.regions));
            finder.findBlobs(mask, 0, 27200, 1000, holes, approximate);
            EXPECT_EQ(difference(want, finder.blobs), "");
        }
    }
}
