#pragma once

// Border tracer for binary masks.
//
// Provides: ContourTracer, which finds the borders of the non-zero regions of
// an 8-bit mask (regions 8-connected, background 4-connected) and gives them
// as lists of integer points: outer borders only, or every border with holes
// flagged; every step of the border, or only the points where the step
// direction changes. Its outlines, their order and the marks it leaves in the
// mask are those of OpenCV 4.6's C contour search (cvFindContours with flat
// retrieval, CV_RETR_EXTERNAL or CV_RETR_LIST, and CV_CHAIN_APPROX_NONE or
// CV_CHAIN_APPROX_SIMPLE), point for point and byte for byte.
// Relies on: the C++17 standard library and GCC's or Clang's vector
// extensions (vector_size).
// Limits: one channel of 8 bits; no nesting (hierarchy) of the borders; the
// mask is changed in place, so trace a copy when the picture is still needed.
// The results live in the tracer and are replaced by the next trace.
//
// What a trace does to the mask (the view's pixels only; bytes between rows
// are not touched): the outermost rows and columns become 0 and every other
// pixel 0 or 1, so a region touching the edge loses one pixel all round;
// then each border pixel the trace passes is marked 2, or 0x82 when the trace
// looked at its right-hand neighbour and found background there (a lone pixel
// is 0x82). A view with fewer than 3 rows or columns ends all 0, no borders.
//
// Order contract: borders are found by a raster scan of the inner area (top
// row first, left to right) and come out in REVERSE order of their start
// pixels, the last one found first. An outer border starts at the leftmost
// pixel of its region's topmost row and runs counter-clockwise on screen
// (x right, y down: down the left side first); a hole border starts at the
// object pixel left of the hole's first pixel in raster order and runs
// clockwise. The start is not repeated at the end; a one-pixel-wide line is
// walked out and back, so its pixels appear twice; a lone pixel is one point.
// With corners only, a point is kept where the step leaving it differs from
// the step arriving at it (for the start, the step that closes the outline).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace camduel::core {

// A mask the tracer reads and marks; it does not own the pixels. rowStride
// is the distance in bytes from one row to the next, so a region of a larger
// picture is a view of its first pixel with the picture's stride.
struct MaskView {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t rowStride = 0;
};

struct ContourPoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const ContourPoint& a, const ContourPoint& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const ContourPoint& a, const ContourPoint& b) { return !(a == b); }
};

// Which borders a trace reports.
enum class BorderSelection {
    // Outer borders of regions that do not lie inside another region's hole.
    outerOnly,
    // Every outer and hole border, nested or not, in one flat list.
    all,
};

// Which points of a border a trace reports.
enum class ChainPoints {
    every,
    // Only where the step direction changes (ends of straight runs).
    corners,
};

// One traced border: its points (valid until the next trace) and its kind.
class TracedContour {
public:
    TracedContour(const ContourPoint* first, std::size_t count, bool isHole)
        : first(first), count(count), hole(isHole) {}
    [[nodiscard]] const ContourPoint* begin() const { return first; }
    [[nodiscard]] const ContourPoint* end() const { return first + count; }
    [[nodiscard]] std::size_t size() const { return count; }
    [[nodiscard]] const ContourPoint& operator[](std::size_t i) const { return first[i]; }
    // True for a hole border (runs clockwise; its oriented area is positive
    // where an outer border's is negative or, for a line, zero).
    [[nodiscard]] bool isHole() const { return hole; }

private:
    const ContourPoint* first;
    std::size_t count;
    bool hole;
};

class ContourTracer {
public:
    // Normalises and traces `mask` in place (see above) and replaces the
    // results with its borders. offset is added to every point, e.g. the
    // position of a region of interest in its picture.
    void trace(const MaskView& mask, BorderSelection selection, ChainPoints chain, ContourPoint offset = {});
    // The same trace of a copy: the source's work.width x work.height pixels
    // (rows sourceStride bytes apart, never changed) are written normalised
    // into work, which is then traced and marked as trace() marks a mask.
    // One pass instead of a copy and a normalisation.
    void traceCopy(const std::uint8_t* source, std::ptrdiff_t sourceStride, const MaskView& work,
                   BorderSelection selection, ChainPoints chain, ContourPoint offset = {});

    [[nodiscard]] std::size_t contourCount() const { return contours.size(); }
    // The i-th border in the order contract's order (0 = last found).
    [[nodiscard]] TracedContour contour(std::size_t i) const;

private:
    struct ContourRecord {
        std::size_t firstPoint;
        std::size_t pointCount;
        bool isHole;
    };

    // The raster scan of a normalised mask of at least 3x3 pixels.
    void scan(const MaskView& mask, BorderSelection selection, ChainPoints chain, ContourPoint offset);
    // Walks one border from the pixel at (x, y) and appends it.
    void followBorder(std::uint8_t* start, int x, int y, bool isHole, ChainPoints chain, ContourPoint offset,
                      const std::ptrdiff_t (&neighbourOffsets)[16]);

    // Makes the point store larger (it only ever grows) and returns its new
    // size.
    std::size_t growPoints();

    // Both kept between traces so steady sizes need no new memory. The point
    // store is used up to usedPoints; the rest is room for later points.
    std::vector<ContourPoint> points;
    std::size_t usedPoints = 0;
    std::vector<ContourRecord> contours;
};

}  // namespace camduel::core
