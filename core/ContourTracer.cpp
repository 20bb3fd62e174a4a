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

// Writes source's pixels into mask normalised: the outermost rows and columns
// 0, every other pixel 0 or 1. source may be the mask's own pixels.
void normalisedCopy(const std::uint8_t* source, std::ptrdiff_t sourceStride, const MaskView& mask) {
    const int w = mask.width, h = mask.height;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = mask.pixels + y * mask.rowStride;
        if (y == 0 || y == h - 1) {
            std::memset(row, 0, static_cast<std::size_t>(w));
            continue;
        }
        const std::uint8_t* from = source + y * sourceStride;
        for (int x = 0; x < w; ++x) row[x] = from[x] != 0 ? unmarkedObject : background;
        row[0] = background;
        row[w - 1] = background;
    }
}

// Index of the first byte of a word that differs from the matching byte of
// run (the word read little-endian, as eightBytes reads it); differs != 0.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the run skip reads words little-endian");
int firstDifferingByte(std::uint64_t differs) { return __builtin_ctzll(differs) >> 3; }

// Sixteen bytes as the compiler's own vector type (GCC and Clang), for the
// row test below: plain loops of it vectorise poorly for WebAssembly.
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));

inline Bytes16 loadBytes16(const std::uint8_t* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Whether an unmarked object pixel follows a background pixel anywhere in
// the row's inner part: only there can an outer border start. Traces turn
// object pixels into marks and never make new ones, so a row without such a
// pair when the scan reaches it stays without one. Branch-free, sixteen
// pixels at a time.
bool mayStartOuterBorder(const std::uint8_t* row, int lastColumn) {
    Bytes16 any = {};
    int x = 1;
    for (; x + 16 <= lastColumn; x += 16) {
        const Bytes16 before = loadBytes16(row + x - 1), at = loadBytes16(row + x);
        any |= reinterpret_cast<Bytes16>((before == background) & (at == unmarkedObject));
    }
    std::uint8_t found = 0;
    for (int k = 0; k < 16; ++k) found |= any[k];
    for (; x < lastColumn; ++x) {
        found |= static_cast<std::uint8_t>((row[x - 1] == background) & (row[x] == unmarkedObject));
    }
    return found != 0;
}

}  // namespace

TracedContour ContourTracer::contour(std::size_t i) const {
    const ContourRecord& record = contours[i];
    return TracedContour(points.data() + record.firstPoint, record.pointCount, record.isHole);
}

void ContourTracer::trace(const MaskView& mask, BorderSelection selection, ChainPoints chain, ContourPoint offset) {
    traceCopy(mask.pixels, mask.rowStride, mask, selection, chain, offset);
}

void ContourTracer::traceCopy(const std::uint8_t* source, std::ptrdiff_t sourceStride, const MaskView& work,
                              BorderSelection selection, ChainPoints chain, ContourPoint offset) {
    usedPoints = 0;
    contours.clear();
    if (source == nullptr || work.pixels == nullptr || work.width <= 0 || work.height <= 0) return;
    normalisedCopy(source, sourceStride, work);
    if (work.width < 3 || work.height < 3) return;
    scan(work, selection, chain, offset);
}

void ContourTracer::scan(const MaskView& mask, BorderSelection selection, ChainPoints chain, ContourPoint offset) {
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
        // With outer borders only, nothing else on a row matters.
        if (outerOnly && !mayStartOuterBorder(row, lastColumn)) continue;
        std::uint8_t previous = background;
        // The last border mark met on this row. A 2 (a border pixel whose
        // right-hand side was not seen as background) means the scan entered
        // a region and has not left it, so a region met now lies in its hole:
        // outer-only retrieval skips it.
        std::uint8_t lastMark = background;
        int x = 1;
        while (x < lastColumn) {
            // Nothing starts inside a run of equal pixels; skip it eight
            // pixels at a time, straight to the first pixel that differs.
            const std::uint64_t run = previous * everyByte;
            bool found = false;
            while (x + 8 <= lastColumn) {
                const std::uint64_t differs = eightBytes(row + x) ^ run;
                if (differs != 0) {
                    x += firstDifferingByte(differs);
                    found = true;
                    break;
                }
                x += 8;
            }
            if (!found) {
                while (x < lastColumn && row[x] == previous) ++x;
                if (x >= lastColumn) break;
            }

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

std::size_t ContourTracer::growPoints() {
    points.resize(std::max<std::size_t>(2 * points.size(), 4096));
    return points.size();
}

void ContourTracer::followBorder(std::uint8_t* start, int x, int y, bool isHole, ChainPoints chain, ContourPoint offset,
                                 const std::ptrdiff_t (&neighbourOffsets)[16]) {
    const std::size_t firstPoint = usedPoints;
    // The position and the point store live in locals: the mask's byte
    // stores could alias anything in memory, which would make the compiler
    // reload members after every mark.
    int atX = x + offset.x, atY = y + offset.y;
    std::size_t used = usedPoints, capacity = points.size();
    ContourPoint* store = points.data();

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
        if (used == capacity) capacity = growPoints(), store = points.data();
        store[used++] = ContourPoint{atX, atY};
        usedPoints = used;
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
        if (everyPoint || step != arrived) {
            if (used == capacity) capacity = growPoints(), store = points.data();
            store[used++] = ContourPoint{atX, atY};
        }

        std::uint8_t* const next = current + neighbourOffsets[step];
        if (next == start && current == closingPixel) break;
        atX += stepX[step];
        atY += stepY[step];
        current = next;
        back = opposite(step);
        arrived = step;
    }
    usedPoints = used;
    contours.push_back(ContourRecord{firstPoint, used - firstPoint, isHole});
}

}  // namespace camduel::core
