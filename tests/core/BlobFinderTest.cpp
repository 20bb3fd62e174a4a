// The core's blob finder on masks drawn in plain code: the area bounds, the
// order of records (ties included), the measurements of shapes worked out by
// hand, the outer frame as background, the outline's start and direction,
// holes, corners only, views of a larger picture, the counts of what was left
// out, the input left alone, caller edits between searches, and no
// allocation once the buffers are warm. Needs no library beyond the core.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "core/BlobFinder.h"
#include "tests/lib/AllocationCounter.h"
#include "tests/lib/BlobRecords.h"

using namespace camduel::core;

using camduel::testing::allocationsSoFar;

namespace {

// A w x h mask, background 0, drawn with filled shapes of value 255 (or any
// value given), held with a row stride wider than the row so a search that
// ignored the stride would show.
struct Mask {
    static constexpr int padding = 5;
    int width, height;
    std::ptrdiff_t stride;
    std::vector<std::uint8_t> pixels;

    Mask(int w, int h) : width(w), height(h), stride(w + padding), pixels(static_cast<std::size_t>(stride * h), 0) {
        // Bytes between rows are object: they must never be read as pixels.
        for (int y = 0; y < h; ++y)
            for (int x = w; x < stride; ++x) pixels[static_cast<std::size_t>(y * stride + x)] = 255;
    }
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * stride + x)]; }
    Mask& fill(int x0, int y0, int w, int h, std::uint8_t v) {
        for (int y = std::max(y0, 0); y < std::min(y0 + h, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x0 + w, width); ++x) at(x, y) = v;
        return *this;
    }
    Mask& block(int x, int y, int w, int h) { return fill(x, y, w, h, 255); }
    Mask& clearBlock(int x, int y, int w, int h) { return fill(x, y, w, h, 0); }
    Mask& pixel(int x, int y, std::uint8_t v = 255) { return fill(x, y, 1, 1, v); }
    Mask& disk(int cx, int cy, int r) {
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) fill(x, y, 1, 1, 255);
        return *this;
    }
    // Rows top to top + halfWidths.size() - 1, each from cx - half to cx + half.
    Mask& rows(int cx, int top, const std::vector<int>& halfWidths) {
        for (std::size_t i = 0; i < halfWidths.size(); ++i)
            fill(cx - halfWidths[i], top + static_cast<int>(i), 2 * halfWidths[i] + 1, 1, 255);
        return *this;
    }
    [[nodiscard]] ConstMaskView view() const { return ConstMaskView{pixels.data(), width, height, stride}; }
};

int gameSearch(BlobFinder& finder, const Mask& mask) {
    return finder.findBlobs(mask.view(), 20, 27200, 10, false, false);
}

// The game's search with the lower bound dropped, for small fixtures.
int searchAnySize(BlobFinder& finder, const Mask& mask) {
    return finder.findBlobs(mask.view(), 0, 27200, 10, false, false);
}

std::string difference(const std::vector<Blob>& want, const std::vector<Blob>& got) {
    return camduel::testing::blobDifference(want, got);
}

// A busy 320x240 mask like a game frame's: disks and blocks of many sizes,
// rings, and speckle.
Mask gameLikeMask(std::mt19937& rng) {
    Mask m(320, 240);
    const int shapes = 3 + static_cast<int>(rng() % 8);
    for (int s = 0; s < shapes; ++s) {
        const int x = static_cast<int>(rng() % 340) - 10, y = static_cast<int>(rng() % 260) - 10;
        switch (rng() % 3) {
            case 0: m.disk(x, y, 3 + static_cast<int>(rng() % 40)); break;
            case 1: m.block(x, y, 2 + static_cast<int>(rng() % 60), 2 + static_cast<int>(rng() % 60)); break;
            default: {
                const int r = 8 + static_cast<int>(rng() % 30);
                m.disk(x, y, r);
                for (int yy = y - r / 2; yy <= y + r / 2; ++yy)
                    for (int xx = x - r / 2; xx <= x + r / 2; ++xx)
                        if ((xx - x) * (xx - x) + (yy - y) * (yy - y) <= r * r / 4) m.fill(xx, yy, 1, 1, 0);
                break;
            }
        }
    }
    const int specks = static_cast<int>(rng() % 300);
    for (int s = 0; s < specks; ++s) {
        const int x = static_cast<int>(rng() % 320), y = static_cast<int>(rng() % 240);
        m.pixel(x, y, m.at(x, y) ? 0 : static_cast<std::uint8_t>(1 + rng() % 255));
    }
    return m;
}

}  // namespace

TEST(BlobFinder, StartsEmptyAndClearResultsEmpties) {
    BlobFinder finder;
    EXPECT_TRUE(finder.blobs.empty());
    EXPECT_EQ(finder.blobCount, 0);
    EXPECT_EQ(finder.tooSmallCount, 0);
    EXPECT_EQ(finder.tooLargeCount, 0);

    Mask mask(320, 240);
    mask.block(10, 10, 20, 20).pixel(100, 60).block(0, 100, 320, 140);
    ASSERT_EQ(gameSearch(finder, mask), 1);
    ASSERT_EQ(finder.tooSmallCount, 1);
    ASSERT_EQ(finder.tooLargeCount, 1);
    finder.clearResults();
    EXPECT_TRUE(finder.blobs.empty());
    EXPECT_EQ(finder.blobCount, 0);
    EXPECT_EQ(finder.tooSmallCount, 0);
    EXPECT_EQ(finder.tooLargeCount, 0);
}

// Filled w x h blocks have contour area (w-1)(h-1): the outline runs through
// the centres of the border pixels.
TEST(BlobFinder, AreaBoundsAreExclusive) {
    struct Case {
        const char* name;
        std::function<void(Mask&)> draw;
        float area;  // expected record area, or 0 for "no record"
    };
    const Case cases[] = {
        {"empty mask", [](Mask&) {}, 0.0f},
        {"area exactly 20 (5x6 block)", [](Mask& m) { m.block(50, 50, 5, 6); }, 0.0f},
        {"area 20.5 (5x6 block with a pixel beside its top row)", [](Mask& m) { m.block(50, 50, 5, 6).pixel(55, 50); },
         20.5f},
        {"area 21 (4x8 block)", [](Mask& m) { m.block(50, 50, 4, 8); }, 21.0f},
        {"area exactly 27200 (161x171 block)", [](Mask& m) { m.block(10, 10, 161, 171); }, 0.0f},
        {"area 27199.5 (161x171 block less a corner)", [](Mask& m) { m.block(10, 10, 161, 171).pixel(10, 10, 0); },
         27199.5f},
        {"object too close to the camera (200x200)", [](Mask& m) { m.block(10, 10, 200, 200); }, 0.0f},
        {"single pixel", [](Mask& m) { m.pixel(100, 100); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        c.draw(mask);
        BlobFinder finder;
        const int found = gameSearch(finder, mask);
        EXPECT_EQ(found, finder.blobCount);
        EXPECT_EQ(static_cast<std::size_t>(found), finder.blobs.size());
        if (c.area == 0.0f) {
            EXPECT_EQ(found, 0);
        } else {
            ASSERT_EQ(found, 1);
            EXPECT_EQ(finder.blobs[0].area, c.area);
        }
    }
}

TEST(BlobFinder, KeepsTheLargestBlobsInDescendingOrder) {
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
    const std::vector<float> expected = {729, 625, 529, 441, 361, 289, 225, 169, 121, 81, 49, 25};

    struct Case {
        const char* name;
        int maxBlobs;
        std::size_t count;
    };
    const Case cases[] = {
        {"game limit 10", 10, 10}, {"limit 3", 3, 3},         {"limit above count", 50, 12},
        {"limit 0", 0, 0},         {"negative limit", -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlobFinder finder;
        const int found = finder.findBlobs(mask.view(), 20, 27200, c.maxBlobs, false, false);
        ASSERT_EQ(static_cast<std::size_t>(found), c.count);
        ASSERT_EQ(finder.blobs.size(), c.count);
        for (std::size_t i = 0; i < c.count; ++i) {
            const Blob& b = finder.blobs[i];
            EXPECT_EQ(b.area, expected[i]) << "record " << i;
            EXPECT_EQ(static_cast<std::size_t>(b.pointCount), b.points.size());
            EXPECT_FALSE(b.isHole);
        }
    }
}

// Records of equal area come in the tracer's order: the reverse raster order
// of their outlines' start pixels (lowest row first, rightmost first on a
// row), whatever their number. An unstable sort keeps that order only for
// short lists.
TEST(BlobFinder, EqualAreasComeInReverseRasterOrderOfTheirStarts) {
    struct Block {
        int x, y, w, h;
    };
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        // The top-left pixels of the records, in the expected order.
        std::vector<std::pair<int, int>> order;
    };
    std::vector<Case> cases = {
        {"two equal blocks on a row", {{10, 10, 6, 6}, {40, 10, 6, 6}}, {{40, 10}, {10, 10}}},
        {"equal blocks on two rows, a larger one between",
         {{10, 10, 6, 6}, {40, 12, 6, 6}, {70, 5, 9, 9}, {10, 40, 6, 6}},
         {{70, 5}, {10, 40}, {40, 12}, {10, 10}}},
        {"a tall and a wide block of equal area: the lower start first",
         {{10, 30, 4, 11}, {30, 10, 11, 4}},
         {{10, 30}, {30, 10}}},
    };
    // Thirty equal blocks in a 6 x 5 grid, and the same with four larger ones
    // spread among them: more ties than an unstable sort keeps in order.
    for (bool withLarger : {false, true}) {
        Case grid{withLarger ? "thirty equal blocks and four larger ones" : "thirty equal blocks in a grid", {}, {}};
        std::vector<std::pair<int, int>> larger, equal;
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 6; ++col) {
                const int x = 10 + 40 * col, y = 10 + 40 * row;
                const bool big = withLarger && (row * 6 + col) % 8 == 3;
                grid.blocks.push_back(Block{x, y, big ? 10 : 8, 8});
                (big ? larger : equal).insert((big ? larger : equal).begin(), {x, y});
            }
        }
        grid.order = larger;
        grid.order.insert(grid.order.end(), equal.begin(), equal.end());
        cases.push_back(grid);
    }
    BlobFinder finder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        for (const Block& b : c.blocks) mask.block(b.x, b.y, b.w, b.h);
        ASSERT_EQ(finder.findBlobs(mask.view(), 20, 27200, 100, false, false), static_cast<int>(c.order.size()));
        std::vector<std::pair<int, int>> got;
        for (const Blob& b : finder.blobs)
            got.emplace_back(static_cast<int>(b.boundingRect.x), static_cast<int>(b.boundingRect.y));
        EXPECT_EQ(got, c.order);
    }
}

TEST(BlobFinder, MeasuresKnownShapes) {
    struct Case {
        const char* name;
        std::function<void(Mask&)> draw;
        float area, perimeter;  // -1: not checked
        Rectangle box;
        float cx, cy;
        int points;  // -1: not checked
    };
    const float diskR = 20.0f;
    const Case cases[] = {
        {"5x4 block at (10,20)",
         [](Mask& m) { m.block(10, 20, 5, 4); },
         12.0f,
         14.0f,
         {10, 20, 5, 4},
         12.0f,
         21.5f,
         14},
        {"40x30 block at (200,100)",
         [](Mask& m) { m.block(200, 100, 40, 30); },
         39.0f * 29.0f,
         2.0f * (39.0f + 29.0f),
         {200, 100, 40, 30},
         219.5f,
         114.5f,
         2 * 39 + 2 * 29},
        // A diamond of half-diagonal 10: its outline runs through the
        // corner pixels' centres, a square of side 10 sqrt 2 turned 45 degrees.
        {"diamond at (60,50)",
         [](Mask& m) { m.rows(60, 40, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}); },
         200.0f,
         40.0f * std::sqrt(2.0f),
         {50, 40, 21, 21},
         60.0f,
         50.0f,
         40},
        // A filled circle is symmetric about its centre, so the centroid is exact.
        {"disk r=20 at (100,80)",
         [](Mask& m) { m.disk(100, 80, 20); },
         -1.0f,
         -1.0f,
         {100 - diskR, 80 - diskR, 2 * diskR + 1, 2 * diskR + 1},
         100.0f,
         80.0f,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        c.draw(mask);
        BlobFinder finder;
        ASSERT_EQ(searchAnySize(finder, mask), 1);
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
        EXPECT_EQ(static_cast<std::size_t>(b.pointCount), b.points.size());
        EXPECT_EQ(b.readablePointCount(), b.points.size());
        EXPECT_GT(b.perimeter, 0.0f);
    }
}

// The view's outermost rows and columns count as background: regions
// touching the edge are traced one pixel inside it.
TEST(BlobFinder, RegionsAtTheViewEdgeLoseTheOuterFrame) {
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
        {"2-pixel bar on the left edge becomes a line and is dropped",
         [](Mask& m) { m.block(0, 50, 2, 60); },
         0,
         0,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        c.draw(mask);
        BlobFinder finder;
        ASSERT_EQ(finder.findBlobs(mask.view(), 20, 100000, 10, false, false), c.blobs);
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
TEST(BlobFinder, OuterOutlinesRunCounterClockwiseFromTheTopLeftPixel) {
    struct Case {
        const char* name;
        std::function<void(Mask&)> draw;
        std::pair<int, int> first, second;  // (-1, -1): not checked
    };
    std::vector<int> triangle;
    for (int half = 0; half <= 30; ++half) triangle.push_back(half);
    const Case cases[] = {
        {"block", [](Mask& m) { m.block(10, 20, 5, 4); }, {10, 20}, {10, 21}},
        {"triangle with its apex up", [&](Mask& m) { m.rows(60, 10, triangle); }, {60, 10}, {59, 11}},
        {"L shape", [](Mask& m) { m.block(100, 100, 10, 40).block(100, 130, 40, 10); }, {100, 100}, {100, 101}},
        {"disk", [](Mask& m) { m.disk(200, 120, 25); }, {-1, -1}, {-1, -1}},
        {"region touching the picture corner, traced inside the outer frame",
         [](Mask& m) { m.block(0, 0, 30, 30); },
         {1, 1},
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        c.draw(mask);

        // Leftmost pixel of the topmost row, found independently of the
        // finder; the outermost rows and columns count as background.
        std::pair<int, int> topLeft(-1, -1);
        for (int y = 1; y < mask.height - 1 && topLeft.first < 0; ++y)
            for (int x = 1; x < mask.width - 1; ++x)
                if (mask.at(x, y)) {
                    topLeft = {x, y};
                    break;
                }
        if (c.first.first >= 0) {
            ASSERT_EQ(topLeft, c.first);
        }

        BlobFinder finder;
        ASSERT_EQ(searchAnySize(finder, mask), 1);
        const std::vector<Point>& pts = finder.blobs[0].points;
        ASSERT_GE(pts.size(), 4u);
        EXPECT_EQ(pts[0].x, static_cast<float>(topLeft.first));
        EXPECT_EQ(pts[0].y, static_cast<float>(topLeft.second));
        if (c.second.first >= 0) {
            EXPECT_EQ(pts[1].x, static_cast<float>(c.second.first));
            EXPECT_EQ(pts[1].y, static_cast<float>(c.second.second));
        } else {
            EXPECT_GT(pts[1].y, pts[0].y) << "the walk goes down first";
        }

        double twiceArea = 0.0;  // shoelace in screen coordinates (y down)
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Point& a = pts[i];
            const Point& b = pts[(i + 1) % pts.size()];
            const float dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
            EXPECT_TRUE(dx <= 1.0f && dy <= 1.0f && (dx + dy) > 0.0f)
                << "step " << i << " from (" << a.x << "," << a.y << ") to (" << b.x << "," << b.y << ")";
            EXPECT_EQ(mask.at(static_cast<int>(a.x), static_cast<int>(a.y)), 255) << "point " << i;
            EXPECT_EQ(a.z, 0.0f);
            twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        // With y pointing down, a counter-clockwise walk on screen has a
        // negative shoelace sum.
        EXPECT_LT(twiceArea, 0.0);
        EXPECT_FLOAT_EQ(static_cast<float>(std::fabs(twiceArea) / 2.0), finder.blobs[0].area);
    }
}

TEST(BlobFinder, FlagsExactlyTheHoleContours) {
    struct Case {
        const char* name;
        std::function<void(Mask&)> draw;
        bool findHoles;
        int minArea;
        int outer, holes;
    };
    const Case cases[] = {
        {"ring, holes searched", [](Mask& m) { m.block(50, 50, 40, 40).clearBlock(60, 60, 20, 20); }, true, 20, 1, 1},
        {"ring, outer contours only", [](Mask& m) { m.block(50, 50, 40, 40).clearBlock(60, 60, 20, 20); }, false, 20, 1,
         0},
        {"two rings and a solid block",
         [](Mask& m) {
             m.block(10, 10, 30, 30).clearBlock(15, 15, 10, 10);
             m.block(100, 10, 50, 50).clearBlock(110, 20, 30, 30);
             m.block(200, 100, 20, 20);
         },
         true, 20, 3, 2},
        {"block with a one-pixel hole", [](Mask& m) { m.block(100, 100, 9, 9).pixel(104, 104, 0); }, true, 0, 1, 1},
        {"an island in a ring's hole, outer contours only",
         [](Mask& m) { m.block(50, 50, 40, 40).clearBlock(60, 60, 20, 20).block(65, 65, 10, 10); }, false, 20, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        c.draw(mask);
        BlobFinder finder;
        finder.findBlobs(mask.view(), c.minArea, 27200, 10, c.findHoles, false);
        int outer = 0, holes = 0;
        for (const Blob& b : finder.blobs) {
            (b.isHole ? holes : outer)++;
            EXPECT_GT(b.area, 0.0f);
        }
        EXPECT_EQ(outer, c.outer);
        EXPECT_EQ(holes, c.holes);
    }
}

TEST(BlobFinder, ApproximationKeepsOnlyRunEnds) {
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
        BlobFinder finder;
        ASSERT_EQ(finder.findBlobs(mask.view(), 20, 27200, 10, false, c.approximate), 1);
        EXPECT_EQ(finder.blobs[0].pointCount, c.points);
        EXPECT_EQ(finder.blobs[0].area, 29.0f * 19.0f);
    }
}

TEST(BlobFinder, ZeroAreaContourGetsItsPointsMean) {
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
        BlobFinder finder;
        ASSERT_EQ(finder.findBlobs(mask.view(), -1, 27200, 10, false, false), 1);
        EXPECT_EQ(finder.blobs[0].area, 0.0f);
        EXPECT_FALSE(finder.blobs[0].isHole);
        EXPECT_FLOAT_EQ(finder.blobs[0].centroid.x, c.cx);
        EXPECT_FLOAT_EQ(finder.blobs[0].centroid.y, c.cy);
    }
}

// What the search left out for its area is counted, so a player can be told
// why an object finds no blob; the counts describe the latest search only.
TEST(BlobFinder, CountsRegionsLeftOutForTheirArea) {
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
    BlobFinder finder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask mask(320, 240);
        c.draw(mask);
        EXPECT_EQ(finder.findBlobs(mask.view(), c.minArea, c.maxArea, c.maxBlobs, c.findHoles, false), c.found);
        EXPECT_EQ(finder.tooSmallCount, c.tooSmall);
        EXPECT_EQ(finder.tooLargeCount, c.tooLarge);
    }
}

// A view of part of a larger picture: only the view is searched, its own
// outer frame counts as background, and every coordinate is the picture's.
TEST(BlobFinder, ViewsOfAPartReportPictureCoordinates) {
    struct Case {
        const char* name;
        int x, y, width, height;  // the view, in the picture
        int found;
        Rectangle box;  // of the first record
        float firstX, firstY, cx, cy;
    };
    // A 20x20 block at (20,30) and a 30x30 block at (200,30).
    const Case cases[] = {
        {"the first block's part", 10, 20, 150, 200, 1, {20, 30, 20, 20}, 20, 30, 29.5f, 39.5f},
        {"the whole picture as a view", 0, 0, 320, 240, 2, {200, 30, 30, 30}, 200, 30, 214.5f, 44.5f},
        {"cutting through the second block: traced inside the view's frame",
         210,
         40,
         100,
         100,
         1,
         {211, 41, 19, 19},
         211,
         41,
         220.0f,
         50.0f},
        {"a view of two columns", 20, 30, 2, 20, 0, {}, 0, 0, 0, 0},
        {"an empty view", 20, 30, 0, 0, 0, {}, 0, 0, 0, 0},
    };
    Mask picture(320, 240);
    picture.block(20, 30, 20, 20).block(200, 30, 30, 30);
    BlobFinder finder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConstMaskView view{&picture.at(c.x, c.y), c.width, c.height, picture.stride, c.x, c.y};
        ASSERT_EQ(finder.findBlobs(view, 20, 27200, 10, false, false), c.found);
        if (c.found == 0) continue;
        const Blob& b = finder.blobs[0];
        EXPECT_EQ(b.boundingRect.x, c.box.x);
        EXPECT_EQ(b.boundingRect.y, c.box.y);
        EXPECT_EQ(b.boundingRect.width, c.box.width);
        EXPECT_EQ(b.boundingRect.height, c.box.height);
        EXPECT_EQ(b.points[0].x, c.firstX);
        EXPECT_EQ(b.points[0].y, c.firstY);
        EXPECT_FLOAT_EQ(b.centroid.x, c.cx);
        EXPECT_FLOAT_EQ(b.centroid.y, c.cy);
    }
}

TEST(BlobFinder, LeavesTheCallersMaskAlone) {
    std::mt19937 rng(11);
    BlobFinder finder;
    for (int round = 0; round < 20; ++round) {
        const Mask mask = gameLikeMask(rng);
        const std::vector<std::uint8_t> before = mask.pixels;  // bytes between rows included
        for (bool holes : {false, true}) {
            for (bool corners : {false, true}) {
                finder.findBlobs(mask.view(), 20, 27200, 10, holes, corners);
                ASSERT_EQ(mask.pixels, before) << "round " << round;
            }
        }
    }
}

// Callers edit the records between searches (the aim step replaces point
// lists and removes records): the next search's records are those a fresh
// finder gives, with nothing carried over from the kept lists.
TEST(BlobFinder, CallerEditsBetweenSearchesDoNotCarryOver) {
    struct Edit {
        const char* name;
        std::function<void(std::vector<Blob>&)> apply;
    };
    const Edit edits[] = {
        {"none", [](std::vector<Blob>&) {}},
        {"records removed",
         [](std::vector<Blob>& b) { b.erase(b.begin(), b.begin() + static_cast<long>(b.size() / 2)); }},
        {"point lists replaced by longer ones",
         [](std::vector<Blob>& b) {
             for (Blob& r : b) r.points.assign(r.points.size() * 3 + 7, Point{-1.0f, -2.0f, -3.0f});
         }},
        {"point lists emptied",
         [](std::vector<Blob>& b) {
             for (Blob& r : b) std::vector<Point>().swap(r.points);
         }},
        {"records added",
         [](std::vector<Blob>& b) {
             b.resize(b.size() + 12, Blob{1, 2, {}, {}, true, {{9, 9, 9}}, 1});
         }},
        {"all cleared", [](std::vector<Blob>& b) { b.clear(); }},
    };
    std::mt19937 rng(31);
    BlobFinder edited;
    for (int round = 0; round < 60; ++round) {
        const Edit& edit = edits[round % 6];
        SCOPED_TRACE(edit.name);
        const Mask mask = gameLikeMask(rng);
        const int maxBlobs = 1 + static_cast<int>(rng() % 12);
        BlobFinder fresh;
        fresh.findBlobs(mask.view(), 20, 27200, maxBlobs, round % 2 == 1, false);
        ASSERT_EQ(edited.findBlobs(mask.view(), 20, 27200, maxBlobs, round % 2 == 1, false), fresh.blobCount);
        EXPECT_EQ(difference(fresh.blobs, edited.blobs), "") << "round " << round;
        edit.apply(edited.blobs);
    }
}

// Once masks of steady sizes have been searched, searching them again
// allocates nothing, whatever the flags, changes between the sizes seen
// included.
TEST(BlobFinder, WarmBuffersSearchWithoutAllocating) {
    std::mt19937 rng(5);
    const Mask mask = gameLikeMask(rng);
    const Mask smaller = Mask(160, 120).disk(50, 50, 30).block(100, 20, 40, 60);
    BlobFinder finder;
    const auto searchAll = [&](bool count) {
        for (const Mask* m : {&mask, &smaller, &mask}) {
            for (bool holes : {false, true}) {
                for (bool corners : {false, true}) {
                    const long before = allocationsSoFar();
                    const int found = finder.findBlobs(m->view(), 20, 27200, 10, holes, corners);
                    ASSERT_GT(found, 0);
                    if (count) {
                        EXPECT_EQ(allocationsSoFar() - before, 0)
                            << m->width << "x" << m->height << ", holes " << holes << ", corners " << corners;
                    }
                }
            }
        }
    };
    searchAll(false);
    searchAll(true);
}
