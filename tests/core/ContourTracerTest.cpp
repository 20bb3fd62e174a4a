// The core's border tracer against OpenCV 4.6's C contour search, run with
// the flags the blob finder passes (flat outer-only or all-borders retrieval,
// every point or corners only, the region's origin as offset): the same
// number of contours, in the same order, every point, the hole flag, and the
// traced mask byte for byte afterwards. Masks: every 4x4 pattern, noise of
// several densities, rings, holes with islands, regions touching the edge,
// diagonal links, tiny sizes, regions of interest of a larger picture and
// game-like 320x240 masks. Plus the order and marking contract on small
// masks worked out by hand, and no allocation once the buffers are warm.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/imgproc/imgproc_c.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "core/ContourTracer.h"
#include "tests/lib/AllocationCounter.h"

using namespace camduel::core;

using camduel::testing::allocationsSoFar;

namespace {

// One search result in a form both sides can produce. The two vectors run in parallel: entry i of
// `isHole` belongs to entry i of `points`, and whoever fills them pushes to both once per contour.
// `difference` checks only the length of `points`, so it relies on that pairing.
struct Contours {
    std::vector<std::vector<ContourPoint>> points;
    std::vector<bool> isHole;
};

// One C contour search, reused storage and all, exactly as the finder calls it.
class OpenCvSearch {
public:
    OpenCvSearch() : storage(cvCreateMemStorage(0)) {}
    ~OpenCvSearch() { cvReleaseMemStorage(&storage); }
    // The object owns its storage and releases it in the destructor; a copy would release the same
    // storage a second time.
    OpenCvSearch(const OpenCvSearch&) = delete;
    OpenCvSearch& operator=(const OpenCvSearch&) = delete;

    // The Mat comes by value, but that copies only the header. The search therefore writes its
    // marks into the caller's pixels, which is how `compare` gets to see the traced mask.
    Contours run(cv::Mat searched, BorderSelection selection, ChainPoints chain, ContourPoint offset) {
        // Clearing keeps the memory blocks for reuse and invalidates the sequences of the previous
        // run. Nothing may point into the storage across runs, so the points are copied out below.
        cvClearMemStorage(storage);
        Contours out;
        CvMat header = cvMat(searched);
        CvSeq* first = nullptr;
        // Both retrieval modes give a flat list without parent or child links, so following
        // `h_next` from `first` reaches every contour in OpenCV's order. With no contour, `first`
        // stays null and the result is empty.
        cvFindContours(&header, storage, &first, sizeof(CvContour),
                       selection == BorderSelection::all ? CV_RETR_LIST : CV_RETR_EXTERNAL,
                       chain == ChainPoints::corners ? CV_CHAIN_APPROX_SIMPLE : CV_CHAIN_APPROX_NONE,
                       cvPoint(offset.x, offset.y));
        for (CvSeq* c = first; c != nullptr; c = c->h_next) {
            std::vector<ContourPoint> points;
            CvSeqReader reader;
            cvStartReadSeq(c, &reader);
            // The reader is cyclic and would start over after the last element, so `total` has to
            // bound the loop.
            for (int i = 0; i < c->total; ++i) {
                CvPoint p;
                CV_READ_SEQ_ELEM(p, reader);
                points.push_back(ContourPoint{p.x, p.y});
            }
            out.points.push_back(std::move(points));
            // The macro yields the raw flag bit, not 1; storing it in a vector of bool reduces it
            // to true or false.
            out.isHole.push_back(CV_IS_SEQ_HOLE(c));
        }
        return out;
    }

private:
    CvMemStorage* storage;
};

// Copies out what the tracer's latest run left, so it has to be called before the next trace. The
// copy has the same form as OpenCV's result, and `difference` can take the two side by side.
Contours collect(const ContourTracer& tracer) {
    Contours out;
    for (std::size_t i = 0; i < tracer.contourCount(); ++i) {
        const TracedContour c = tracer.contour(i);
        out.points.emplace_back(c.begin(), c.end());
        out.isHole.push_back(c.isHole());
    }
    return out;
}

// Twice the oriented area (shoelace), as the finder's area sign sees it.
long long twiceSignedArea(const std::vector<ContourPoint>& points) {
    // The sign gives the direction of travel, with y pointing down. The hole (1,2) (2,1) (3,2)
    // (2,3) sums to 1 - 3 + 1 + 5 = 4, positive; the outer block (1,1) (1,2) (2,2) (2,1) sums to 1
    // + 1 - 2 - 2 = -2. A lone pixel or a line walked out and back gives 0, which counts as not a
    // hole.
    long long sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The first point is paired with the last one, which closes the polygon.
        const ContourPoint& a = points[i == 0 ? points.size() - 1 : i - 1];
        const ContourPoint& b = points[i];
        // Widening before the multiplication keeps the products out of int range trouble, not just
        // the sum.
        sum += static_cast<long long>(a.x) * b.y - static_cast<long long>(a.y) * b.x;
    }
    return sum;
}

std::string describe(const ContourPoint& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

// The first difference between two results, or "".
std::string difference(const Contours& want, const Contours& got) {
    // Counts are compared before contents, here and for the points below, so that the indexing
    // into `got` stays in range.
    if (want.points.size() != got.points.size())
        return "contour count " + std::to_string(want.points.size()) + " vs " + std::to_string(got.points.size());
    for (std::size_t i = 0; i < want.points.size(); ++i) {
        const std::string at = "contour " + std::to_string(i) + ": ";
        if (want.isHole[i] != got.isHole[i]) return at + "hole flag";
        const auto& w = want.points[i];
        const auto& g = got.points[i];
        if (w.size() != g.size())
            return at + "point count " + std::to_string(w.size()) + " vs " + std::to_string(g.size());
        for (std::size_t k = 0; k < w.size(); ++k)
            if (w[k] != g[k]) return at + "point " + std::to_string(k) + " " + describe(w[k]) + " vs " + describe(g[k]);
        // The finder tells holes by a positive oriented area; the flag must agree.
        if (got.isHole[i] != (twiceSignedArea(g) > 0)) return at + "hole flag disagrees with the area's sign";
    }
    return "";
}

// One line per row, each pixel as two hex digits, so that the marks 01, 02 and 82 can be told
// apart in a failure message.
std::string maskText(const cv::Mat& m) {
    std::ostringstream out;
    for (int y = 0; y < m.rows; ++y) {
        for (int x = 0; x < m.cols; ++x) {
            // Two hex digits and the terminator need three bytes, and a uchar never prints longer
            // than ff.
            char cell[4];
            std::snprintf(cell, sizeof cell, "%02x", m.at<uchar>(y, x));
            out << (x ? " " : "") << cell;
        }
        out << "\n";
    }
    return out.str();
}

// Two selections times two chains make the four searches per mask that the 4x4 test counts on.
constexpr BorderSelection selections[] = {BorderSelection::outerOnly, BorderSelection::all};
constexpr ChainPoints chains[] = {ChainPoints::every, ChainPoints::corners};

// Searches a copy of `picture` inside `region` both ways, with every flag
// combination, and counts what was compared.
class Comparison {
public:
    // Returns the first difference for this picture, or "".
    std::string compare(const cv::Mat& picture, const cv::Rect& region) {
        // The mask is counted once, the searches one by one. The first difference returns at once
        // and skips the remaining flag combinations, so a failing mask adds fewer than four
        // searches.
        ++masks;
        for (BorderSelection selection : selections) {
            for (ChainPoints chain : chains) {
                ++searches;
                // Both searches overwrite the pixels they trace, so each gets its own clone for
                // each flag combination.
                cv::Mat byOpenCv = picture.clone(), byTracer = picture.clone();
                const ContourPoint offset{region.x, region.y};
                // `byOpenCv(region)` is a view, not a copy: the marks land inside the larger
                // clone, where the comparison below looks for them.
                const Contours want = openCv.run(byOpenCv(region), selection, chain, offset);
                cv::Mat traced = byTracer(region);
                // The stride is that of the whole picture, since consecutive rows of a view lie a
                // full picture row apart. The region's width would be wrong whenever the region is
                // narrower than the picture.
                tracer.trace(MaskView{traced.data, traced.cols, traced.rows, static_cast<std::ptrdiff_t>(traced.step)},
                             selection, chain, offset);
                const Contours got = collect(tracer);
                // Counts OpenCV's contours, before the comparison, so the total does not depend on
                // what the tracer found.
                contours += static_cast<long>(want.points.size());
                std::string diff = difference(want, got);
                // The whole picture is compared, not just the region, so a write by the tracer
                // outside its region shows up as well.
                if (diff.empty() && cv::countNonZero(byOpenCv != byTracer) != 0)
                    diff = "traced mask differs; OpenCV's:\n" + maskText(byOpenCv) + "tracer's:\n" + maskText(byTracer);
                // The same search of a copy: same outlines, the copy marked as
                // the picture would be, the picture itself left alone.
                if (diff.empty()) {
                    const cv::Mat source = picture.clone();
                    // 0x55 is neither background nor one of the marks 1, 2 and 0x82, so a pixel
                    // that `traceCopy` failed to write would stand out. The buffer is packed at
                    // the region's size, with a stride that differs from the source's in general.
                    cv::Mat work(region.size(), CV_8UC1, cv::Scalar(0x55));
                    // The source pointer is the region's first pixel while its stride is the
                    // picture's; the target has its own stride.
                    tracer.traceCopy(source(region).data, static_cast<std::ptrdiff_t>(source.step),
                                     MaskView{work.data, work.cols, work.rows, static_cast<std::ptrdiff_t>(work.step)},
                                     selection, chain, offset);
                    diff = difference(want, collect(tracer));
                    if (!diff.empty()) diff = "copy: " + diff;
                    // Only the region of OpenCV's picture is taken here, because `work` holds
                    // nothing else.
                    if (diff.empty() && cv::countNonZero(byOpenCv(region) != work) != 0)
                        diff = "traced copy differs; OpenCV's:\n" + maskText(byOpenCv(region)) + "tracer's:\n" +
                               maskText(work);
                    if (diff.empty() && cv::countNonZero(source != picture) != 0) diff = "copy: the source was changed";
                }
                // Names the flag combination and the region size ahead of the difference; the
                // caller adds which mask it was.
                if (!diff.empty()) {
                    return std::string(selection == BorderSelection::all ? "all borders" : "outer only") +
                           (chain == ChainPoints::corners ? ", corners" : ", every point") + ", " +
                           std::to_string(region.width) + "x" + std::to_string(region.height) + ": " + diff;
                }
            }
        }
        return "";
    }

    // Running totals over all calls, read by the tests and by `report`.
    long masks = 0;
    long searches = 0;
    long contours = 0;

private:
    OpenCvSearch openCv;
    ContourTracer tracer;  // one tracer throughout: reused buffers must not carry anything over
};

// Any non-zero value is object; the values the trace itself writes (1, 2,
// 0x82) must be taken as plain object too.
uchar objectValue(std::mt19937& rng) {
    // Half of the draws come from these six values, so the marks turn up often in the input; the
    // other half is spread over 1 to 255. Zero is never returned, as it would turn an object pixel
    // into background.
    const uchar values[] = {255, 1, 2, 0x82, 0x80, 0x7f};
    return rng() % 2 ? values[rng() % 6] : static_cast<uchar>(1 + rng() % 255);
}

// `density` is the chance of each pixel being object. Every pixel is written, background included,
// so the mask needs no clearing beforehand.
void fillNoise(cv::Mat& m, std::mt19937& rng, double density) {
    std::bernoulli_distribution on(density);
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x) m.at<uchar>(y, x) = on(rng) ? objectValue(rng) : 0;
}

// Each side is 1 to `largest`, never 0, so the masks are never empty.
cv::Size randomSize(std::mt19937& rng, int largest) {
    return cv::Size(1 + static_cast<int>(rng() % largest), 1 + static_cast<int>(rng() % largest));
}

// Lets a point fall up to `beyond` pixels outside on each side. For width 10 and `beyond` 3 the
// draw is 0 to 15, giving x from -3 to 12; with `beyond` 0 the point stays inside and may be used
// to index the mask.
cv::Point randomPoint(std::mt19937& rng, cv::Size size, int beyond) {
    return cv::Point(static_cast<int>(rng() % (size.width + 2 * beyond)) - beyond,
                     static_cast<int>(rng() % (size.height + 2 * beyond)) - beyond);
}

// Nested filled circles alternating object and background: rings, holes,
// islands in holes, holes in islands.
void drawNested(cv::Mat& m, std::mt19937& rng, int beyond) {
    const cv::Point centre = randomPoint(rng, m.size(), beyond);
    // The radius runs from 2 to half the longer side plus 3: for a longer side of 40, from 2 to
    // 23. Large draws reach over the edge and are clipped.
    int radius = 2 + static_cast<int>(rng() % (std::max(m.cols, m.rows) / 2 + 2));
    // Circles are drawn from the largest inwards, each over the middle of the last; the other
    // order would bury the inner ones. The first is object, the next background, and so on.
    for (bool object = true; radius > 0; object = !object) {
        cv::circle(m, centre, radius, cv::Scalar(object ? objectValue(rng) : 0), cv::FILLED);
        // Shrinking by at least 1 ends the loop, and by at most 4 keeps the rings thin.
        radius -= 1 + static_cast<int>(rng() % 4);
    }
}

// One family of random masks: `make` draws a single mask from the test's generator, `count` says
// how many to draw, and `name` goes into the failure messages.
struct MaskKind {
    const char* name;
    int count;
    std::function<cv::Mat(std::mt19937&)> make;
};

cv::Mat noiseMask(std::mt19937& rng, double density) {
    // The new Mat's pixels are uninitialised; `fillNoise` sets them all.
    cv::Mat m(randomSize(rng, 40), CV_8UC1);
    fillNoise(m, rng, density);
    return m;
}

const std::vector<MaskKind>& maskKinds() {
    // Built once, on first use. The order matters: the allocation test takes the last entry as its
    // game-like mask, and all kinds draw from one generator, so moving an entry changes the masks
    // of those after it.
    static const std::vector<MaskKind> kinds = {
        {"noise 5%", 6000, [](std::mt19937& rng) { return noiseMask(rng, 0.05); }},
        {"noise 30%", 6000, [](std::mt19937& rng) { return noiseMask(rng, 0.30); }},
        {"noise 50%", 6000, [](std::mt19937& rng) { return noiseMask(rng, 0.50); }},
        {"noise 70%", 6000, [](std::mt19937& rng) { return noiseMask(rng, 0.70); }},
        {"noise 95%", 6000, [](std::mt19937& rng) { return noiseMask(rng, 0.95); }},
        {"rings, holes and islands in holes", 4000,
         [](std::mt19937& rng) {
             // The added 4 makes the smallest mask 5x5, which leaves an inner area for the shapes
             // once the outermost pixels are cleared.
             cv::Mat m = cv::Mat::zeros(randomSize(rng, 60) + cv::Size(4, 4), CV_8UC1);
             const int shapes = 1 + static_cast<int>(rng() % 4);
             for (int s = 0; s < shapes; ++s) drawNested(m, rng, 0);
             return m;
         }},
        {"regions touching the edge", 4000,
         [](std::mt19937& rng) {
             cv::Mat m = cv::Mat::zeros(randomSize(rng, 50), CV_8UC1);
             for (int s = 0; s < 4; ++s) {
                 if (rng() % 2) {
                     // The corner may lie up to 6 pixels outside the mask; drawing clips the
                     // rectangle, which leaves an object cut off by the edge.
                     cv::rectangle(m, cv::Rect(randomPoint(rng, m.size(), 6), randomSize(rng, 30)),
                                   cv::Scalar(objectValue(rng)), cv::FILLED);
                 } else {
                     drawNested(m, rng, 8);
                 }
             }
             return m;
         }},
        {"diagonal links", 4000,
         [](std::mt19937& rng) {
             cv::Mat m = cv::Mat::zeros(randomSize(rng, 40), CV_8UC1);
             switch (rng() % 3) {
                 case 0:  // checkerboard patches: every object pixel linked only by corners
                     // Pixels with an even x + y have only odd ones beside, above and below them,
                     // and those stay background, so object pixels meet at corners alone. About
                     // one in eight is dropped to break up the pattern.
                     for (int y = 0; y < m.rows; ++y)
                         for (int x = 0; x < m.cols; ++x)
                             if ((x + y) % 2 == 0 && rng() % 8 != 0) m.at<uchar>(y, x) = objectValue(rng);
                     break;
                 case 1:  // one-pixel lines at every angle, crossing
                     for (int s = 0; s < 6; ++s)
                         cv::line(m, randomPoint(rng, m.size(), 3), randomPoint(rng, m.size(), 3),
                                  cv::Scalar(objectValue(rng)), 1, cv::LINE_8);
                     break;
                 default:  // staircases of blocks touching at corners
                     // On a downward step the next block starts diagonally past the last one: a
                     // block of side 2 at (0,0) ends at (1,1) and the next begins at (2,2).
                     for (int s = 0, x = 0, y = 0; s < 12; ++s) {
                         const int side = 1 + static_cast<int>(rng() % 3);
                         cv::rectangle(m, cv::Rect(x, y, side, side), cv::Scalar(objectValue(rng)), cv::FILLED);
                         x += side;
                         y += rng() % 2 ? side : -side;
                         // A staircase that leaves the mask at the top or bottom goes on from a
                         // random row. x just keeps growing, and blocks past the right edge are
                         // clipped away.
                         if (y < 0 || y >= m.rows) y = static_cast<int>(rng() % m.rows);
                     }
                     break;
             }
             return m;
         }},
        {"tiny sizes", 3000,
         [](std::mt19937& rng) {
             // Sizes are width by height. With the outermost pixels cleared, a side of 1 or 2
             // leaves nothing to trace, 3x3 leaves one pixel, and 3x4 and 4x3 leave two.
             const cv::Size sizes[] = {{1, 1}, {2, 2}, {2, 9}, {9, 1}, {1, 9}, {9, 2}, {3, 3}, {3, 4}, {4, 3}, {3, 1}};
             cv::Mat m(sizes[rng() % 10], CV_8UC1);
             fillNoise(m, rng, 0.6);
             return m;
         }},
        {"game-like 320x240: filled blobs with speckle", 200,
         [](std::mt19937& rng) {
             cv::Mat m = cv::Mat::zeros(240, 320, CV_8UC1);
             const int blobs = 1 + static_cast<int>(rng() % 8);
             for (int b = 0; b < blobs; ++b) {
                 const cv::Point c = randomPoint(rng, m.size(), 10);
                 if (rng() % 2) {
                     cv::ellipse(m, c, cv::Size(3 + rng() % 30, 3 + rng() % 30), rng() % 180, 0, 360, cv::Scalar(255),
                                 cv::FILLED);
                 } else {
                     std::vector<cv::Point> star;
                     const int spikes = 4 + static_cast<int>(rng() % 12);
                     // Two corners per spike, alternating between an outer radius of 15 to 49 and
                     // an inner one of 5 to 14. The angle step of pi / spikes takes the 2 * spikes
                     // corners round exactly one turn.
                     for (int i = 0; i < 2 * spikes; ++i) {
                         const double r = (i % 2 == 0) ? 15.0 + rng() % 35 : 5.0 + rng() % 10;
                         const double a = M_PI * i / spikes;
                         star.emplace_back(c.x + static_cast<int>(r * std::cos(a)),
                                           c.y + static_cast<int>(r * std::sin(a)));
                     }
                     cv::fillPoly(m, std::vector<std::vector<cv::Point>>{star}, cv::Scalar(255));
                 }
             }
             // Speckle: lone pixels and small clumps, some inside the blobs as holes.
             const int specks = static_cast<int>(rng() % 400);
             for (int s = 0; s < specks; ++s) {
                 const cv::Point p = randomPoint(rng, m.size(), 0);
                 // The speck inverts the pixel it hits, a hole inside a blob and an island
                 // outside. Its neighbours below take the same value rather than being inverted
                 // themselves, so that a clump is of one kind.
                 const uchar value = m.at<uchar>(p) ? 0 : 255;
                 m.at<uchar>(p) = value;
                 // The limits keep a speck in the last column or row from writing outside the
                 // mask.
                 if (rng() % 3 == 0 && p.x + 1 < m.cols) m.at<uchar>(p.y, p.x + 1) = value;
                 if (rng() % 3 == 0 && p.y + 1 < m.rows) m.at<uchar>(p.y + 1, p.x) = value;
             }
             return m;
         }},
    };
    return kinds;
}

// Prints the totals and also records masks and searches as properties of the running test, which
// end up in gtest's report file. "Each way" means that OpenCV and the tracer each ran that many
// searches.
void report(const char* what, const Comparison& comparison) {
    std::printf("[ compared ] %s: %ld masks, %ld searches each way, %ld contours\n", what, comparison.masks,
                comparison.searches, comparison.contours);
    ::testing::Test::RecordProperty("masks", std::to_string(comparison.masks));
    ::testing::Test::RecordProperty("searches", std::to_string(comparison.searches));
}

}  // namespace

// Every 4x4 pattern as the traced inner area of a 6x6 mask whose outer ring
// is background or object (the search clears it either way).
TEST(ContourTracer, EveryFourByFourPatternMatchesOpenCv) {
    // A fixed seed, here and in the other tests, keeps the masks the same from run to run, so a
    // reported pattern or mask number can be found again.
    std::mt19937 rng(4);
    Comparison comparison;
    int mismatches = 0;
    for (int ring = 0; ring < 2; ++ring) {
        for (unsigned pattern = 0; pattern < (1u << 16); ++pattern) {
            cv::Mat m(6, 6, CV_8UC1, cv::Scalar(ring ? 255 : 0));
            // Bits fill the inner area row by row: bit 6 goes to row 1 + 6 / 4 = 2 and column 1 +
            // 6 % 4 = 3. The object value is drawn anew for each set bit, so the two passes over a
            // pattern differ in more than the ring.
            for (int bit = 0; bit < 16; ++bit)
                m.at<uchar>(1 + bit / 4, 1 + bit % 4) = (pattern >> bit) & 1 ? objectValue(rng) : 0;
            const std::string diff = comparison.compare(m, cv::Rect(0, 0, 6, 6));
            // Every mismatch is counted, but only the first three are printed, as a broken tracer
            // could otherwise report thousands of masks.
            if (!diff.empty() && ++mismatches <= 3)
                ADD_FAILURE() << "pattern 0x" << std::hex << pattern << std::dec << " ring " << ring << ", " << diff;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Two rings, 65536 patterns and four flag combinations give 524288 searches. A comparison that
    // stopped early would leave the count short.
    EXPECT_EQ(comparison.searches, 2L * 65536 * 4);
    report("every 4x4 pattern", comparison);
}

TEST(ContourTracer, RandomMasksMatchOpenCv) {
    std::mt19937 rng(2024);
    // One comparison, and so one tracer, serves all the kinds: sizes jump up and down between
    // masks, which is what would expose leftovers in reused buffers.
    Comparison comparison;
    for (const MaskKind& kind : maskKinds()) {
        int mismatches = 0;
        for (int i = 0; i < kind.count; ++i) {
            const cv::Mat m = kind.make(rng);
            const std::string diff = comparison.compare(m, cv::Rect(0, 0, m.cols, m.rows));
            if (!diff.empty() && ++mismatches <= 3) ADD_FAILURE() << kind.name << ", mask " << i << ", " << diff;
        }
        EXPECT_EQ(mismatches, 0) << kind.name;
    }
    EXPECT_GT(comparison.contours, 100000);  // the masks really gave borders to compare
    report("random masks", comparison);
}

// A region of a larger picture: only the region is cleared, traced and
// marked, and points come in the picture's coordinates.
TEST(ContourTracer, RegionsOfInterestMatchOpenCv) {
    std::mt19937 rng(99);
    Comparison comparison;
    int mismatches = 0;
    for (int i = 0; i < 4000; ++i) {
        // Sides run from 3 to 62.
        cv::Mat picture = cv::Mat::zeros(randomSize(rng, 60) + cv::Size(2, 2), CV_8UC1);
        if (rng() % 2) {
            // Density varies from 0.2 to just under 0.8.
            fillNoise(picture, rng, 0.2 + 0.6 * (rng() % 100) / 100.0);
        } else {
            for (int s = 0; s < 4; ++s) drawNested(picture, rng, 5);
        }
        // The origin is drawn first and the size from what is left, so the region always holds at
        // least one pixel and never leaves the picture. With 10 columns and x = 7 the width is 1
        // to 3.
        const int x = static_cast<int>(rng() % picture.cols), y = static_cast<int>(rng() % picture.rows);
        const cv::Rect region(x, y, 1 + static_cast<int>(rng() % (picture.cols - x)),
                              1 + static_cast<int>(rng() % (picture.rows - y)));
        const std::string diff = comparison.compare(picture, region);
        if (!diff.empty() && ++mismatches <= 3)
            ADD_FAILURE() << "picture " << i << ", region at (" << x << "," << y << "), " << diff;
    }
    EXPECT_EQ(mismatches, 0);
    report("regions of interest", comparison);
}

// The contract on masks small enough to work out by hand.
TEST(ContourTracer, SmallMasksGiveTheDocumentedOutlinesAndMarks) {
    // `contours` and `holes` are indexed together, and all strings of a case must be as long as
    // its first row.
    struct Case {
        const char* name;
        std::vector<const char*> rows;  // '#' object, '.' background
        BorderSelection selection;
        ChainPoints chain;
        std::vector<std::vector<ContourPoint>> contours;  // in reported order
        std::vector<bool> holes;
        std::vector<const char*> marks;  // the mask afterwards: '.' 0, '1', '2', '8' for 0x82
    };
    // In the marks, 8 falls on a traced pixel whose background to the right belongs to the border
    // followed, and 2 on the other outline pixels. The left wall of the ring is 8 when the hole is
    // traced too, but stays 2 in the outer-only case. There the island becomes 1: object, but on
    // no reported outline.
    const std::vector<Case> cases = {
        {"lone pixel: one point, marked 0x82",
         {".....", "..#..", "....."},
         BorderSelection::all,
         ChainPoints::every,
         {{{2, 1}}},
         {false},
         {".....", "..8..", "....."}},
        {"line: out and back, the end pixel twice",
         {".....", ".###.", "....."},
         BorderSelection::all,
         ChainPoints::every,
         {{{1, 1}, {2, 1}, {3, 1}, {2, 1}}},
         {false},
         {".....", ".228.", "....."}},
        {"line, corners only: its two ends",
         {".....", ".###.", "....."},
         BorderSelection::all,
         ChainPoints::corners,
         {{{1, 1}, {3, 1}}},
         {false},
         {".....", ".228.", "....."}},
        {"block: counter-clockwise from the top-left pixel, down the left side",
         {".....", ".##..", ".##..", "....."},
         BorderSelection::all,
         ChainPoints::every,
         {{{1, 1}, {1, 2}, {2, 2}, {2, 1}}},
         {false},
         {".....", ".28..", ".28..", "....."}},
        {"edge-touching block loses its outermost pixels",
         {"####", "####", "####", "####"},
         BorderSelection::all,
         ChainPoints::every,
         {{{1, 1}, {1, 2}, {2, 2}, {2, 1}}},
         {false},
         {"....", ".28.", ".28.", "...."}},
        {"two blobs: the later start first",
         {"......", ".#..#.", "......"},
         BorderSelection::outerOnly,
         ChainPoints::every,
         {{{4, 1}}, {{1, 1}}},
         {false, false},
         {"......", ".8..8.", "......"}},
        {"ring, all borders: the hole (found second, clockwise) first",
         {".....", ".###.", ".#.#.", ".###.", "....."},
         BorderSelection::all,
         ChainPoints::every,
         {{{1, 2}, {2, 1}, {3, 2}, {2, 3}}, {{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {2, 1}}},
         {true, false},
         {".....", ".228.", ".8.8.", ".228.", "....."}},
        {"ring, outer only: the island in its hole is not reported",
         {".......", ".#####.", ".#...#.", ".#.#.#.", ".#...#.", ".#####.", "......."},
         BorderSelection::outerOnly,
         ChainPoints::corners,
         {{{1, 1}, {1, 5}, {5, 5}, {5, 1}}},
         {false},
         {".......", ".22228.", ".2...8.", ".2.1.8.", ".2...8.", ".22228.", "......."}},
    };
    ContourTracer tracer;
    for (const Case& c : cases) {
        // The width comes from the first row alone; the loop below indexes each row up to it.
        const int h = static_cast<int>(c.rows.size()), w = static_cast<int>(std::string(c.rows[0]).size());
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y * w + x)] = c.rows[y][x] == '#' ? 255 : 0;
        // Rows are packed, so the stride equals the width. No offset is passed, and the expected
        // points are in the mask's own coordinates. The trace works in place, so `pixels` holds
        // the marks afterwards.
        tracer.trace(MaskView{pixels.data(), w, h, w}, c.selection, c.chain);
        // An assertion rather than an expectation: the loop below indexes the expected contours by
        // the same i, so a differing count has to end the test here.
        ASSERT_EQ(tracer.contourCount(), c.contours.size()) << c.name;
        for (std::size_t i = 0; i < c.contours.size(); ++i) {
            const TracedContour got = tracer.contour(i);
            EXPECT_EQ(std::vector<ContourPoint>(got.begin(), got.end()), c.contours[i]) << c.name << ", contour " << i;
            EXPECT_EQ(got.isHole(), c.holes[i]) << c.name << ", contour " << i;
        }
        std::string marks;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint8_t v = pixels[static_cast<std::size_t>(y * w + x)];
                // Another value becomes '?', which no expected row contains, so an unknown mark
                // fails the comparison.
                marks += v == 0 ? '.' : v == 1 ? '1' : v == 2 ? '2' : v == 0x82 ? '8' : '?';
            }
            marks += '\n';
        }
        std::string wantMarks;
        for (const char* row : c.marks) wantMarks += std::string(row) + '\n';
        EXPECT_EQ(marks, wantMarks) << c.name;
    }
}

// Once a mask of a steady size has been traced, tracing it again allocates
// nothing, whatever the selection and chain.
TEST(ContourTracer, WarmBuffersTraceWithoutAllocating) {
    std::mt19937 rng(5);
    // The last kind is the 320x240 one, so the buffers are tested at a realistic size.
    const MaskKind& gameLike = maskKinds().back();
    const cv::Mat mask = gameLike.make(rng);
    ContourTracer tracer;
    // The warm-up goes through all four combinations, because they yield different numbers of
    // contours and points and so may need different buffer sizes.
    for (BorderSelection selection : selections) {
        for (ChainPoints chain : chains) {
            cv::Mat work = mask.clone();
            tracer.trace(MaskView{work.data, work.cols, work.rows, static_cast<std::ptrdiff_t>(work.step)}, selection,
                         chain);
            // Guards against a mask without contours, on which the check below would say little.
            ASSERT_GT(tracer.contourCount(), 0u);
        }
    }
    // Allocated ahead of the measured loop, so that its own buffer is not counted.
    cv::Mat work = mask.clone();
    for (BorderSelection selection : selections) {
        for (ChainPoints chain : chains) {
            // Restores the pixels that the last trace marked. Size and type already match, so
            // `copyTo` reuses the buffer, and it runs before the count is read in any case.
            mask.copyTo(work);
            const long before = allocationsSoFar();
            tracer.trace(MaskView{work.data, work.cols, work.rows, static_cast<std::ptrdiff_t>(work.step)}, selection,
                         chain);
            // The tracer's buffers must have kept their capacity from the warm-up, including
            // across a switch of selection or chain.
            EXPECT_EQ(allocationsSoFar() - before, 0);
        }
    }
}
