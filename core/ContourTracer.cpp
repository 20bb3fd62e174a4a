#include "core/ContourTracer.h"

#include <algorithm>
#include <cstring>

namespace camduel::core {

namespace {

constexpr std::uint8_t background = 0;
constexpr std::uint8_t unmarkedObject = 1;
// A border pixel the trace passed.
constexpr std::uint8_t borderMark = 2;
// A border pixel whose right-hand neighbour the trace saw as background: no
// hole border starts on it, and on a row it closes the region to its left.
constexpr std::uint8_t borderBesideBackgroundMark = 0x82;

// The eight steps, numbered counter-clockwise on screen (y down) from right:
// 0 right, 1 up-right, 2 up, 3 up-left, 4 left, 5 down-left, 6 down,
// 7 down-right. Opposite steps differ by 4.
constexpr int stepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int stepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};
constexpr int right = 0;
constexpr int upLeft = 3;
constexpr int downRight = 7;

constexpr int opposite(int step) { return (step + 4) & 7; }

std::uint64_t eightBytes(const std::uint8_t* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Clears the outermost rows and columns and makes every other pixel 0 or 1.
void normalise(const MaskView& mask) {
    const int w = mask.width, h = mask.height;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = mask.pixels + y * mask.rowStride;
        if (y == 0 || y == h - 1) {
            std::memset(row, 0, static_cast<std::size_t>(w));
            continue;
        }
        for (int x = 0; x < w; ++x) row[x] = row[x] != 0 ? unmarkedObject : background;
        row[0] = background;
        row[w - 1] = background;
    }
}

}  // namespace

TracedContour ContourTracer::contour(std::size_t i) const {
    const ContourRecord& record = contours[i];
    return TracedContour(points.data() + record.firstPoint, record.pointCount, record.isHole);
}

void ContourTracer::trace(const MaskView& mask, BorderSelection selection, ChainPoints chain, ContourPoint offset) {
    points.clear();
    contours.clear();
    if (mask.pixels == nullptr || mask.width <= 0 || mask.height <= 0) return;
    normalise(mask);
    if (mask.width < 3 || mask.height < 3) return;

    const std::ptrdiff_t stride = mask.rowStride;
    // Byte offset of each step's neighbour, twice over so a sweep can run
    // past step 7 without wrapping its index.
    std::ptrdiff_t neighbourOffsets[16];
    for (int i = 0; i < 16; ++i) neighbourOffsets[i] = stepY[i & 7] * stride + stepX[i & 7];

    const bool outerOnly = selection == BorderSelection::outerOnly;
    const int lastColumn = mask.width - 1;
    constexpr std::uint64_t everyByte = 0x0101010101010101ull;
    for (int y = 1; y < mask.height - 1; ++y) {
        std::uint8_t* row = mask.pixels + y * stride;
        std::uint8_t previous = background;
        // The last border mark met on this row. A 2 (a border pixel whose
        // right-hand side was not seen as background) means the scan entered
        // a region and has not left it, so a region met now lies in its hole:
        // outer-only retrieval skips it.
        std::uint8_t lastMark = background;
        int x = 1;
        while (x < lastColumn) {
            // Nothing starts inside a run of equal pixels; skip it eight
            // pixels at a time.
            const std::uint64_t run = previous * everyByte;
            while (x + 8 <= lastColumn && eightBytes(row + x) == run) x += 8;
            while (x < lastColumn && row[x] == previous) ++x;
            if (x >= lastColumn) break;

            std::uint8_t current = row[x];
            if (previous == background && current == unmarkedObject) {
                if (!(outerOnly && lastMark == borderMark)) {
                    followBorder(row + x, x, y, false, chain, offset, neighbourOffsets);
                    current = row[x];
                }
            } else if (current == background && (previous == unmarkedObject || previous == borderMark)) {
                if (!outerOnly) followBorder(row + x - 1, x - 1, y, true, chain, offset, neighbourOffsets);
            }
            if (current == borderMark || current == borderBesideBackgroundMark) lastMark = current;
            previous = current;
            ++x;
        }
    }
    // The borders were appended in raster order; they are reported last first.
    std::reverse(contours.begin(), contours.end());
}

void ContourTracer::followBorder(std::uint8_t* start, int x, int y, bool isHole, ChainPoints chain,
                                 ContourPoint offset, const std::ptrdiff_t (&neighbourOffsets)[16]) {
    const std::size_t firstPoint = points.size();
    ContourPoint at{x + offset.x, y + offset.y};

    // The pixel the border arrives from at its end: the first object pixel
    // clockwise from up-left (outer) or down-right (hole).
    int closingStep = -1;
    const int searchFrom = isHole ? downRight : upLeft;
    for (int k = 0; k < 8; ++k) {
        const int step = (searchFrom - k) & 7;
        if (start[neighbourOffsets[step]] != background) {
            closingStep = step;
            break;
        }
    }
    if (closingStep < 0) {
        *start = borderBesideBackgroundMark;
        points.push_back(at);
        contours.push_back(ContourRecord{firstPoint, 1, isHole});
        return;
    }

    const std::uint8_t* const closingPixel = start + neighbourOffsets[closingStep];
    const bool everyPoint = chain == ChainPoints::every;
    std::uint8_t* current = start;
    // Step from the current pixel back to the one before it, and the step
    // that arrived at it (for the start, the step that will close the border).
    int back = closingStep;
    int arrived = opposite(closingStep);
    for (;;) {
        // The next pixel: the first object pixel counter-clockwise after the
        // one the border came from (that one at the latest, as index back+8).
        int sweep = back + 1;
        while (current[neighbourOffsets[sweep]] == background) ++sweep;
        // The sweep passed step right (as index 8) only if that pixel is background.
        if (sweep > right + 8) {
            *current = borderBesideBackgroundMark;
        } else if (*current == unmarkedObject) {
            *current = borderMark;
        }
        const int step = sweep & 7;
        if (everyPoint || step != arrived) points.push_back(at);

        std::uint8_t* const next = current + neighbourOffsets[step];
        if (next == start && current == closingPixel) break;
        at.x += stepX[step];
        at.y += stepY[step];
        current = next;
        back = opposite(step);
        arrived = step;
    }
    contours.push_back(ContourRecord{firstPoint, points.size() - firstPoint, isHole});
}

}  // namespace camduel::core
