#pragma once

// Blob finder: turns a one-channel 8-bit mask into blob records, largest
// first, each with area, perimeter, bounding box, centroid and every outline
// point.
//
// Provides: Blob, one record per kept border; BlobFinder, which traces a copy
// of a mask view, keeps the borders whose area lies between two bounds, sorts
// them by area and measures the first few.
// Relies on: ContourTracer for the borders and their order; the C++17
// standard library.
// Limits: one channel of 8 bits; any non-zero byte is object. Not thread-safe:
// one finder per thread. The results live in the finder until the next search.
//
// Measurements: each record's numbers are those OpenCV 4.6 gives for the same
// integer outline, bit for bit: the oriented area of cv::contourArea (each
// point through float, products and sum in double), the closed length of
// cv::arcLength (float steps and roots, double sum), cv::boundingRect, and the
// centroid m10/m00, m01/m00 of cv::moments; a border without area (a line or
// a lone pixel, only let through by a negative minArea) gets the mean of its
// points as centroid.
//
// Outline order: an outer border's points start at the leftmost pixel of the
// region's topmost row and run counter-clockwise on screen (x right, y down),
// each step to one of the eight neighbours; the aim code relies on this order.
//
// Tie rule: records are ordered by absolute area, largest first; records of
// equal absolute area keep the order the tracer reports their borders in,
// which is the reverse raster order of the borders' start pixels (the border
// starting lowest, and on a row rightmost, comes first). That is the result
// of a stable sort over the tracer's order, and the same on every C++ library.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ContourTracer.h"
#include "core/Geometry.h"

namespace camduel::core {

struct Blob {
    float area = 0.0f;
    float perimeter = 0.0f;
    Rectangle boundingRect;
    Point centroid;
    bool isHole = false;
    std::vector<Point> points;
    int pointCount = 0;

    // How many points a reader may take: pointCount is a separate field that
    // callers may leave out of step with the list, so never past the list.
    [[nodiscard]] std::size_t readablePointCount() const {
        if (pointCount <= 0) return 0;
        return std::min(static_cast<std::size_t>(pointCount), points.size());
    }
};

// A mask the finder reads and never changes; it does not own the pixels.
// rowStride is the distance in bytes from one row to the next. offsetX and
// offsetY tell where the view's first pixel lies in the whole picture, so a
// region of interest is searched as a view of its first pixel with the
// picture's stride and reports picture coordinates.
struct ConstMaskView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t rowStride = 0;
    int offsetX = 0;
    int offsetY = 0;
};

class BlobFinder {
public:
    // Replaces `blobs` with the borders of the non-zero pixels of `mask`
    // whose absolute area lies strictly between minArea and maxArea (both
    // bounds exclusive, compared as floats), largest first (ties as the tie
    // rule above says), at most maxBlobs of them; maxBlobs of 0 or less gives
    // none. findHoles reports every border (holes too, flagged isHole)
    // instead of the outer ones only; useApproximation keeps only the
    // corners of straight runs instead of every point. The view's outermost
    // rows and columns count as background, so a region touching the view's
    // edge is traced one pixel inside it; a view with fewer than 3 rows or
    // columns gives none. Returns the number of records. The mask is not
    // changed: a copy is traced.
    int findBlobs(const ConstMaskView& mask, int minArea, int maxArea, int maxBlobs, bool findHoles,
                  bool useApproximation);
    // Empties the records and the counts below.
    void clearResults();

    // Callers may read and edit the records between searches (replace point
    // lists, remove records); the next search starts afresh either way.
    std::vector<Blob> blobs;
    int blobCount = 0;
    // Borders the last search left out for their area: absolute area at or
    // below minArea, or at or above maxArea (with crossed bounds, one failing
    // both counts as too small). Borders left out only by maxBlobs are in
    // neither count.
    int tooSmallCount = 0;
    int tooLargeCount = 0;

private:
    // The traced copy of the mask, kept between searches so steady sizes need
    // no new memory; its rows are packed (stride = width).
    std::vector<std::uint8_t> workPixels;
    ContourTracer tracer;
    // Signed area (as float) of each traced border, in the tracer's order.
    std::vector<float> borderAreas;
    // Indices of the borders that passed the area filter, then sorted.
    std::vector<std::uint32_t> keptBorders;
    // Point lists of earlier records, handed back to the next records so a
    // search of steady sizes makes no new lists: clearResults swaps record i's
    // list into slot i, and making record i swaps it out again.
    std::vector<std::vector<Point>> spareOutlines;
};

}  // namespace camduel::core
