#include "core/BlobFinder.h"

#include <cfloat>
#include <cmath>

namespace camduel::core {

namespace {

// The signed area of a closed border, computed as cv::contourArea computes
// it for integer points (each point through float, products and sum in
// double, in the border's order), so the result is bit for bit the same.
double signedArea(const TracedContour& border) {
    if (border.size() == 0) return 0.0;
    const ContourPoint& last = border[border.size() - 1];
    float prevX = static_cast<float>(last.x), prevY = static_cast<float>(last.y);
    double a00 = 0.0;
    for (const ContourPoint& p : border) {
        const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        a00 += static_cast<double>(prevX) * y - static_cast<double>(prevY) * x;
        prevX = x;
        prevY = y;
    }
    return a00 * 0.5;
}

// Fills every field but the point list's storage of one record in one pass
// over its border, with the signed area the filter step already measured.
// Each measurement repeats the arithmetic of the OpenCV call it stands for,
// in the same order, so the results are those of cv::arcLength (closed),
// cv::boundingRect and cv::moments (m00, m10, m01) bit for bit.
void measureBorder(const TracedContour& border, float signedArea, Blob& blob) {
    // Outer borders have a negative oriented area and hole borders a
    // positive one (a hole border always encloses a background pixel, so its
    // area is never 0).
    blob.area = std::fabs(signedArea);
    blob.isHole = signedArea > 0.0f;

    const std::size_t count = border.size();
    const ContourPoint& last = border[count - 1];
    // cv::arcLength: float steps, float root, double sum.
    float prevX = static_cast<float>(last.x), prevY = static_cast<float>(last.y);
    double perimeter = 0.0;
    // cv::boundingRect.
    int minX = last.x, maxX = last.x, minY = last.y, maxY = last.y;
    // cv::moments of a contour, first order.
    double xPrev = last.x, yPrev = last.y;
    double a00 = 0.0, a10 = 0.0, a01 = 0.0;
    // The points' mean, for a border without area.
    double sumX = 0.0, sumY = 0.0;

    blob.points.resize(count);
    Point* out = blob.points.data();
    for (const ContourPoint& p : border) {
        const float fx = static_cast<float>(p.x), fy = static_cast<float>(p.y);
        const float dx = fx - prevX, dy = fy - prevY;
        perimeter += std::sqrt(dx * dx + dy * dy);
        prevX = fx;
        prevY = fy;

        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);

        const double x = p.x, y = p.y;
        const double dxy = xPrev * y - x * yPrev;
        a00 += dxy;
        a10 += dxy * (xPrev + x);
        a01 += dxy * (yPrev + y);
        xPrev = x;
        yPrev = y;

        sumX += p.x;
        sumY += p.y;
        *out++ = Point{fx, fy, 0.0f};
    }
    blob.pointCount = static_cast<int>(count);
    blob.perimeter = static_cast<float>(count <= 1 ? 0.0 : perimeter);
    blob.boundingRect = Rectangle{static_cast<float>(minX), static_cast<float>(minY),
                                  static_cast<float>(maxX - minX + 1), static_cast<float>(maxY - minY + 1)};

    // cv::moments leaves every moment 0 for an area within FLT_EPSILON of 0,
    // and scales by the sign of the area so the moments of either
    // orientation agree.
    double m00 = 0.0, m10 = 0.0, m01 = 0.0;
    if (std::fabs(a00) > FLT_EPSILON) {
        const bool positive = a00 > 0;
        m00 = a00 * (positive ? 0.5 : -0.5);
        m10 = a10 * (positive ? 0.16666666666666666666666666666667 : -0.16666666666666666666666666666667);
        m01 = a01 * (positive ? 0.16666666666666666666666666666667 : -0.16666666666666666666666666666667);
    }
    if (m00 != 0.0) {
        blob.centroid = Point{static_cast<float>(m10 / m00), static_cast<float>(m01 / m00), 0.0f};
    } else {
        const double n = static_cast<double>(count);
        blob.centroid = Point{static_cast<float>(sumX / n), static_cast<float>(sumY / n), 0.0f};
    }
}

}  // namespace

void BlobFinder::clearResults() {
    // The records' point lists go to the spares, slot for slot, rather than
    // back to the heap.
    if (spareOutlines.size() < blobs.size()) spareOutlines.resize(blobs.size());
    for (std::size_t i = 0; i < blobs.size(); ++i) spareOutlines[i].swap(blobs[i].points);
    blobs.clear();
    keptBorders.clear();
    blobCount = 0;
    tooSmallCount = 0;
    tooLargeCount = 0;
}

int BlobFinder::findBlobs(const ConstMaskView& mask, int minArea, int maxArea, int maxBlobs, bool findHoles,
                          bool useApproximation) {
    clearResults();
    // The outermost rows and columns count as background, so with fewer than
    // three rows or columns nothing is left to trace.
    if (mask.pixels == nullptr || mask.width < 3 || mask.height < 3) return 0;

    // The tracer marks what it traces: it gets a packed copy, made as it
    // normalises the mask.
    const std::size_t rowBytes = static_cast<std::size_t>(mask.width);
    workPixels.resize(rowBytes * static_cast<std::size_t>(mask.height));
    tracer.traceCopy(mask.pixels, mask.rowStride,
                     MaskView{workPixels.data(), mask.width, mask.height, static_cast<std::ptrdiff_t>(rowBytes)},
                     findHoles ? BorderSelection::all : BorderSelection::outerOnly,
                     useApproximation ? ChainPoints::corners : ChainPoints::every,
                     ContourPoint{mask.offsetX, mask.offsetY});

    const std::size_t borderCount = tracer.contourCount();
    borderAreas.resize(borderCount);
    const float lower = static_cast<float>(minArea);
    const float upper = static_cast<float>(maxArea);
    for (std::size_t i = 0; i < borderCount; ++i) {
        borderAreas[i] = static_cast<float>(signedArea(tracer.contour(i)));
        const float area = std::fabs(borderAreas[i]);
        if (!(lower < area)) {
            ++tooSmallCount;
        } else if (!(area < upper)) {
            ++tooLargeCount;
        } else {
            keptBorders.push_back(static_cast<std::uint32_t>(i));
        }
    }

    // Largest first; equal areas in the tracer's order (lower index first),
    // which makes the order total, so std::sort gives what a stable sort
    // would, without the stable sort's scratch memory.
    std::sort(keptBorders.begin(), keptBorders.end(), [this](std::uint32_t a, std::uint32_t b) {
        const float areaA = std::fabs(borderAreas[a]), areaB = std::fabs(borderAreas[b]);
        return areaA > areaB || (areaA == areaB && a < b);
    });

    const std::size_t recordCount = maxBlobs > 0 ? std::min(static_cast<std::size_t>(maxBlobs), keptBorders.size()) : 0;
    blobs.resize(recordCount);
    // A slot for each record now, so that clearing them later needs no memory.
    if (spareOutlines.size() < recordCount) spareOutlines.resize(recordCount);
    for (std::size_t i = 0; i < recordCount; ++i) {
        blobs[i].points.swap(spareOutlines[i]);
        const std::uint32_t border = keptBorders[i];
        measureBorder(tracer.contour(border), borderAreas[border], blobs[i]);
    }
    keptBorders.clear();
    blobCount = static_cast<int>(recordCount);
    return blobCount;
}

}  // namespace camduel::core
