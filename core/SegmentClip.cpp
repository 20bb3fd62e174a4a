#include "core/SegmentClip.h"

#include <cstdint>

namespace camduel::core {

namespace {

enum Outside : unsigned { leftOf = 1, rightOf = 2, above = 4, below = 8 };
constexpr unsigned outsideRows = above | below;
constexpr unsigned outsideColumns = leftOf | rightOf;

unsigned outsideCode(const PixelPoint& p, int lastColumn, int lastRow) {
    return (p.x < 0 ? leftOf : 0u) | (p.x > lastColumn ? rightOf : 0u) | (p.y < 0 ? above : 0u) |
           (p.y > lastRow ? below : 0u);
}

// Moves `moved` along the segment towards `other` onto row `row`; the column
// step is truncated towards zero, as C++ integer division does.
void moveOntoRow(PixelPoint& moved, const PixelPoint& other, int row) {
    const std::int64_t step =
        (std::int64_t{row} - moved.y) * (std::int64_t{other.x} - moved.x) / (std::int64_t{other.y} - moved.y);
    moved.x = static_cast<int>(moved.x + step);
    moved.y = row;
}

void moveOntoColumn(PixelPoint& moved, const PixelPoint& other, int column) {
    const std::int64_t step =
        (std::int64_t{column} - moved.x) * (std::int64_t{other.y} - moved.y) / (std::int64_t{other.x} - moved.x);
    moved.y = static_cast<int>(moved.y + step);
    moved.x = column;
}

}  // namespace

bool clipSegment(int width, int height, PixelPoint& a, PixelPoint& b) {
    const int lastColumn = width - 1;
    const int lastRow = height - 1;
    unsigned codeA = outsideCode(a, lastColumn, lastRow);
    unsigned codeB = outsideCode(b, lastColumn, lastRow);
    // Both ends beyond the same side: nothing is visible. Otherwise an end
    // outside the rows has a partner on the other side of that row, so the
    // division below never meets a zero.
    if (codeA & codeB) return false;
    if (codeA & outsideRows) moveOntoRow(a, b, (codeA & above) ? 0 : lastRow);
    if (codeB & outsideRows) moveOntoRow(b, a, (codeB & above) ? 0 : lastRow);
    codeA = outsideCode(a, lastColumn, lastRow);
    codeB = outsideCode(b, lastColumn, lastRow);
    if (codeA & codeB) return false;
    if (codeA & outsideColumns) moveOntoColumn(a, b, (codeA & leftOf) ? 0 : lastColumn);
    if (codeB & outsideColumns) moveOntoColumn(b, a, (codeB & leftOf) ? 0 : lastColumn);
    codeA = outsideCode(a, lastColumn, lastRow);
    codeB = outsideCode(b, lastColumn, lastRow);
    return (codeA | codeB) == 0;
}

}  // namespace camduel::core
