// Outline filtering, smoothing, directions and the sharpest-turn aim.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "core/Aim.h"
#include "reference/LiteralSteps.h"
#include "tests/core/GameFixture.h"
#include "tests/core/KernelChecks.h"

namespace {

constexpr double kQuarterTurn = 1.5707963267948966;

// The smoothing as defined: for every k, add the 101 points from k on, in
// order, in single precision, and store the mean at k + 50.
std::vector<Point> smoothedLiterally(const std::vector<Point>& p) {
    std::vector<Point> s;
    camduel::reference::literalSmooth(p, s);
    return s;
}

std::vector<Point> circleOutline(int n, float cx, float cy, float radius) {
    std::vector<Point> points(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        points[i] = {std::round(cx + radius * static_cast<float>(std::cos(a))),
                     std::round(cy - radius * static_cast<float>(std::sin(a))), 0.0f};
    }
    return points;
}

Blob blobWithPoints(std::vector<Point> points, float area = 0) {
    Blob blob;
    blob.area = area;
    blob.points = std::move(points);
    blob.pointCount = static_cast<int>(blob.points.size());
    return blob;
}

Blob blobWithAngles(const std::vector<float>& angles, float x0) {
    std::vector<Point> points;
    for (size_t i = 0; i < angles.size(); ++i) points.push_back({x0 + static_cast<float>(i), 7.0f, angles[i]});
    return blobWithPoints(points);
}

}  // namespace

TEST(AimTest, ShortOutlinesAreRemovedInOrder) {
    struct Case {
        const char* name;
        std::vector<int> sizes;
        std::vector<int> kept;  // sizes of the blobs left, in order
    } cases[] = {
        {"249 removed", {249}, {}},
        {"250 kept", {250}, {250}},
        {"short ones removed, order kept", {300, 100, 120, 400}, {300, 400}},
        {"adjacent short ones at the front", {10, 20, 260, 30}, {260}},
        {"all short", {249, 100, 21}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Blob> found;
        for (int n : c.sizes) found.push_back(blobWithPoints(circleOutline(n, 100, 100, 40), float(n)));
        const std::vector<Blob> before = found;
        // Whatever the lists held before is replaced.
        std::vector<Blob> kept(3, blobWithPoints(circleOutline(300, 50, 50, 20), 7.0f));
        std::vector<Blob> dropped(5);
        AimBuffers buffers;
        const Point aim = findAim(found, kept, &dropped, buffers);

        ASSERT_EQ(kept.size(), c.kept.size());
        for (size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(kept[i].area, float(c.kept[i]));
            EXPECT_EQ(kept[i].points.size(), size_t(c.kept[i]));
            EXPECT_EQ(kept[i].pointCount, c.kept[i]);
        }
        // The short ones, as found and in order.
        ASSERT_EQ(dropped.size(), c.sizes.size() - c.kept.size());
        size_t d = 0;
        for (const Blob& b : before) {
            if (b.points.size() >= 250) continue;
            EXPECT_EQ(dropped[d].area, b.area);
            EXPECT_TRUE(sameBits(dropped[d].points, b.points)) << "a dropped outline is not smoothed";
            ++d;
        }
        ASSERT_EQ(found.size(), before.size()) << "the found list is left alone";
        for (size_t i = 0; i < found.size(); ++i) EXPECT_TRUE(sameBits(found[i].points, before[i].points));
        if (c.kept.empty()) {
            EXPECT_EQ(aim.x, 0.0f);
            EXPECT_EQ(aim.y, 0.0f);
            EXPECT_EQ(aim.z, 0.0f);
        } else {
            EXPECT_NE(aim.x, 0.0f);
        }
    }
}

// The sliding sum must give the very bits the 101-term sums give, for whole
// pixel outlines of any length, and the fallback must do so for anything else.
TEST(AimTest, SmoothingMatchesTheLiteralSumBitForBit) {
    std::mt19937 rng(20261215);
    struct Case {
        const char* name;
        int n;
        bool walk;        // 8-neighbour walk like a contour, else scattered points
        bool fractional;  // non-whole coordinates
    } cases[] = {
        {"shortest kept outline", 250, true, false},
        {"odd length", 251, true, false},
        {"1k walk", 1000, true, false},
        {"4k scattered", 4096, false, false},
        {"16k walk", 16000, true, false},
        {"fractional coordinates", 777, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point> points(c.n);
        std::uniform_int_distribution<int> coord(0, 319), step(-1, 1);
        std::uniform_real_distribution<float> frac(0.0f, 320.0f);
        int x = coord(rng), y = coord(rng) % 240;
        for (Point& p : points) {
            if (c.fractional) {
                p = {frac(rng), frac(rng), 0.0f};
            } else if (c.walk) {
                x = std::clamp(x + step(rng), 0, 319);
                y = std::clamp(y + step(rng), 0, 239);
                p = {float(x), float(y), 0.0f};
            } else {
                p = {float(coord(rng)), float(coord(rng) % 240), 0.0f};
            }
        }
        std::vector<Point> smoothed;
        smoothOutline(points, smoothed);
        EXPECT_TRUE(sameBits(smoothed, smoothedLiterally(points)));
    }
}

TEST(AimTest, SmoothedStartIsTheMeanAroundIt) {
    std::vector<Point> points(300);
    for (int i = 0; i < 300; ++i) points[i] = {float((i * 37) % 311), float((i * 53) % 239), 0.0f};
    long sumX = 0, sumY = 0;
    for (int i = 300 - 50; i < 300; ++i) sumX += long(points[i].x), sumY += long(points[i].y);
    for (int i = 0; i <= 50; ++i) sumX += long(points[i].x), sumY += long(points[i].y);

    std::vector<Point> smoothed;
    smoothOutline(points, smoothed);
    EXPECT_EQ(smoothed[0].x, float(sumX) / 101.0f);
    EXPECT_EQ(smoothed[0].y, float(sumY) / 101.0f);
    EXPECT_EQ(smoothed[0].z, 0.0f);
}

TEST(AimTest, DirectionPointsFromTheNextPointBack) {
    struct Case {
        const char* name;
        Point next;  // relative to the point at (10, 10)
        double angle;
    } cases[] = {
        {"next to the left", {-1, 0, 0}, 0.0},   {"next above", {0, -1, 0}, kQuarterTurn},
        {"next to the right", {1, 0, 0}, M_PI},  {"next below", {0, 1, 0}, -kQuarterTurn},
        {"next up-left", {-1, -1, 0}, M_PI / 4}, {"same position", {0, 0, 0}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point> points = {{10, 10, 0}, {10 + c.next.x, 10 + c.next.y, 0}, {50, 50, 0}};
        assignDirections(points);
        EXPECT_EQ(points[0].z, static_cast<float>(c.angle));
    }
    // The last point's successor is the first.
    std::vector<Point> loop = {{5, 5, 0}, {9, 9, 0}, {6, 5, 0}};
    assignDirections(loop);
    EXPECT_EQ(loop[2].z, 0.0f);
}

TEST(AimTest, SharpestTurnPicksTheGreatestFall) {
    struct Case {
        const char* name;
        std::vector<std::vector<float>> blobs;  // stored angles per blob
        int blob, index;                        // expected winner
    } cases[] = {
        {"ordinary bend", {{0.5f, 0.4f, 0.1f, 0.0f}}, 0, 1},
        {"seam crossed while rising wins (+6)", {{1.0f, 0.0f, 3.0f, -3.0f, -2.0f}}, 0, 2},
        {"seam crossed while falling (-6) loses to an ordinary bend", {{0.0f, -3.0f, 3.0f, 1.0f}}, 0, 0},
        {"wraps from the last point to the first", {{0.0f, 0.1f, 0.2f, 1.5f}}, 0, 3},
        {"tie goes to the earlier blob", {{0.0f, 0.2f, 0.3f, 0.5f}, {0.5f, 0.0f, 0.1f, 0.2f}}, 0, 3},
        {"a later blob can win", {{0.0f, 0.1f, 0.2f, 0.3f}, {1.0f, 0.9f, 0.0f, 0.5f}}, 1, 1},
        {"tie within one blob goes to the lower index", {{1.0f, 0.0f, 1.0f, 0.0f}}, 0, 0},
        // 1 + 2^-30 rounds to 1 when kept as the best turn, so the later,
        // larger-in-double turn 1 + 2^-31 beats it only because the best is a
        // float.
        {"the best turn is kept in single precision",
         {{1.0f, -std::ldexp(1.0f, -30), 1.0f, -std::ldexp(1.0f, -31)}},
         0,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Blob> blobs;
        for (size_t b = 0; b < c.blobs.size(); ++b) blobs.push_back(blobWithAngles(c.blobs[b], 100.0f * (b + 1)));
        const Point aim = sharpestTurn(blobs);
        const Point& chosen = blobs[c.blob].points[c.index];
        EXPECT_EQ(aim.x, chosen.x);
        EXPECT_EQ(aim.y, chosen.y);
        EXPECT_EQ(aim.z, static_cast<float>(static_cast<double>(chosen.z) - kQuarterTurn));
    }
    EXPECT_EQ(sharpestTurn({}).x, 0.0f);
    // A chosen angle of 0 aims straight up the image.
    const Point up = sharpestTurn({blobWithAngles({0.0f, -1.0f, -0.5f}, 3.0f)});
    EXPECT_EQ(up.z, static_cast<float>(-kQuarterTurn));
}

// On a real outline from the blob finder, an upward-pointing wedge is aimed
// from near its tip, upwards.
TEST(AimTest, WedgeAimsFromItsTip) {
    Picture picture;
    const Point tip{160, 40, 0};
    picture.polygon({tip, Point{200, 200, 0}, Point{120, 200, 0}}, Colour{255, 255, 255});
    std::vector<std::uint8_t> mask(DuelGame::framePixels);
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = picture.rgb[3 * i];
    BlobFinder finder;
    finder.findBlobs(ConstMaskView{mask.data(), DuelGame::frameWidth, DuelGame::frameHeight, DuelGame::frameWidth}, 20,
                     27200, 10, false, false);
    ASSERT_EQ(finder.blobs.size(), 1u);
    std::vector<Blob> kept;
    AimBuffers buffers;
    const Point aim = findAim(finder.blobs, kept, nullptr, buffers);

    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].points.size(), finder.blobs[0].points.size());
    EXPECT_NEAR(aim.x, tip.x, 6.0);
    // Averaging 101 outline points pulls a narrow tip inwards, but the aim
    // stays in the wedge's upper quarter.
    EXPECT_GT(aim.y, tip.y);
    EXPECT_LT(aim.y, 80.0f);
    EXPECT_NEAR(aim.z, -kQuarterTurn, 0.6);
}
