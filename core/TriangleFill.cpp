#include "core/TriangleFill.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "core/SegmentClip.h"

namespace camduel::core {

namespace {

constexpr int fractionBits = 16;
constexpr std::int64_t fixedOne = std::int64_t{1} << fractionBits;

std::int64_t floorDiv(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --quotient;
    return quotient;
}

// numerator / denominator (denominator > 0) to the nearest whole number,
// halves towards zero.
std::int64_t roundHalfTowardZero(std::int64_t numerator, std::int64_t denominator) {
    if (numerator >= 0) return floorDiv(2 * numerator + denominator - 1, 2 * denominator);
    return -floorDiv(-2 * numerator + denominator - 1, 2 * denominator);
}

// numerator / denominator (denominator > 0) to the nearest whole number,
// halves downwards.
std::int64_t roundHalfDown(std::int64_t numerator, std::int64_t denominator) {
    return -floorDiv(denominator - 2 * numerator, 2 * denominator);
}

void paint(const RgbImageView& image, int x, int y, Rgb colour) {
    unsigned char* p = image.pixels + y * image.rowStride + 3 * std::ptrdiff_t{x};
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

void paintRun(const RgbImageView& image, int y, int firstX, int lastX, Rgb colour) {
    unsigned char* p = image.pixels + y * image.rowStride + 3 * std::ptrdiff_t{firstX};
    for (int x = firstX; x <= lastX; ++x, p += 3) {
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
    }
}

// The outline part of one edge; a and b are inside the picture after clipping.
void drawEdge(const RgbImageView& image, PixelPoint a, PixelPoint b, Rgb colour) {
    if (!clipSegment(image.width, image.height, a, b)) return;
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    if (std::abs(dx) >= std::abs(dy)) {
        // One pixel per column, walked from the left end so that half-way
        // rows round towards that end's row.
        if (dx < 0) std::swap(a, b);
        const std::int64_t run = std::abs(dx);
        if (run == 0) {
            paint(image, a.x, a.y, colour);
            return;
        }
        const std::int64_t rise = b.y - a.y;
        for (std::int64_t t = 0; t <= run; ++t)
            paint(image, static_cast<int>(a.x + t), static_cast<int>(a.y + roundHalfTowardZero(t * rise, run)), colour);
    } else {
        // One pixel per row, walked from the top; half-way columns go left.
        if (dy < 0) std::swap(a, b);
        const std::int64_t rise = b.y - a.y;
        const std::int64_t run = b.x - a.x;
        for (std::int64_t t = 0; t <= rise; ++t)
            paint(image, static_cast<int>(a.x + roundHalfDown(t * run, rise)), static_cast<int>(a.y + t), colour);
    }
}

// Where an edge crosses a row, as the fill steps it: from the upper end in
// fixed point with a step truncated towards zero.
struct SteppedEdge {
    PixelPoint top, bottom;
    std::int64_t step = 0;  // fixed-point columns per row

    SteppedEdge(PixelPoint a, PixelPoint b) : top(a), bottom(b) {
        if (top.y > bottom.y) std::swap(top, bottom);
        if (bottom.y != top.y) step = (std::int64_t{bottom.x} - top.x) * fixedOne / (std::int64_t{bottom.y} - top.y);
    }
    bool crosses(int y) const { return y >= top.y && y <= bottom.y; }
    // Fixed-point column at row y (a row it crosses, not a level edge).
    std::int64_t columnAt(int y) const { return std::int64_t{top.x} * fixedOne + (std::int64_t{y} - top.y) * step; }
};

void fillInside(const RgbImageView& image, const std::array<PixelPoint, 3>& corners, Rgb colour) {
    const std::array<SteppedEdge, 3> edges = {SteppedEdge(corners[0], corners[1]), SteppedEdge(corners[1], corners[2]),
                                              SteppedEdge(corners[2], corners[0])};
    const auto [lowest, highest] = std::minmax({corners[0].y, corners[1].y, corners[2].y});
    const int firstRow = std::max(lowest, 0);
    const int lastRow = std::min(highest, image.height - 1);
    for (int y = firstRow; y <= lastRow; ++y) {
        std::int64_t left = std::numeric_limits<std::int64_t>::max();
        std::int64_t right = std::numeric_limits<std::int64_t>::min();
        for (const SteppedEdge& edge : edges) {
            if (!edge.crosses(y)) continue;
            if (edge.top.y == edge.bottom.y) {
                left = std::min<std::int64_t>(left, std::min(edge.top.x, edge.bottom.x));
                right = std::max<std::int64_t>(right, std::max(edge.top.x, edge.bottom.x));
            } else {
                const std::int64_t column = edge.columnAt(y);
                left = std::min(left, -floorDiv(-column, fixedOne));
                right = std::max(right, floorDiv(column, fixedOne));
            }
        }
        left = std::max<std::int64_t>(left, 0);
        right = std::min<std::int64_t>(right, image.width - 1);
        if (left <= right) paintRun(image, y, static_cast<int>(left), static_cast<int>(right), colour);
    }
}

}  // namespace

void fillTriangle(const RgbImageView& image, const std::array<PixelPoint, 3>& corners, Rgb colour) {
    if (image.width <= 0 || image.height <= 0) return;
    fillInside(image, corners, colour);
    for (int i = 0; i < 3; ++i) drawEdge(image, corners[i], corners[(i + 1) % 3], colour);
}

}  // namespace camduel::core
