#include "vision/ContourFinder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <opencv2/imgproc/imgproc_c.h>

#include "frame/Log.h"

namespace camduel::vision {

using namespace camduel::frame;
using namespace camduel::platform;

namespace {

// Calls f(point) for every point of a contour, first to last, block by block
// of the sequence's storage.
template <class F>
void forEachPoint(const CvSeq* contour, F&& f) {
    const CvSeqBlock* first = contour->first;
    if (first == nullptr) return;
    const CvSeqBlock* block = first;
    do {
        const CvPoint* points = reinterpret_cast<const CvPoint*>(block->data);
        for (int i = 0; i < block->count; ++i) f(points[i]);
        block = block->next;
    } while (block != first);
}

const CvPoint& lastPoint(const CvSeq* contour) {
    return *reinterpret_cast<const CvPoint*>(cvGetSeqElem(contour, contour->total - 1));
}

// The signed area of a closed contour, computed as cv::contourArea computes
// it for integer points (each point through float, products and sum in
// double, in the contour's order), so the result is bit for bit the same.
double signedArea(const CvSeq* contour) {
    if (contour->total == 0) return 0.0;
    const CvPoint& last = lastPoint(contour);
    float prevX = static_cast<float>(last.x), prevY = static_cast<float>(last.y);
    double a00 = 0.0;
    forEachPoint(contour, [&](const CvPoint& p) {
        const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        a00 += static_cast<double>(prevX) * y - static_cast<double>(prevY) * x;
        prevX = x;
        prevY = y;
    });
    return a00 * 0.5;
}

// Fills every field of one blob record in one pass over its contour, with
// the signed area the filter step already measured. Each measurement repeats
// the arithmetic of the OpenCV call it stands for, in the same order, so the
// results are those of cv::arcLength (closed), cv::boundingRect and
// cv::moments (m00, m10, m01) bit for bit.
void measureContour(const CvSeq* contour, float signedArea, cv::Moments& moments, Blob& blob) {
    // OpenCV gives outer borders a negative oriented area and hole borders
    // a positive one (a hole border always encloses a background pixel,
    // so its area is never 0).
    blob.area = std::fabs(signedArea);
    blob.isHole = signedArea > 0.0f;

    const int count = contour->total;
    const CvPoint& last = lastPoint(contour);
    // cv::arcLength: float steps, float root, double sum.
    float prevX = static_cast<float>(last.x), prevY = static_cast<float>(last.y);
    double perimeter = 0.0;
    // cv::boundingRect.
    int minX = last.x, maxX = last.x, minY = last.y, maxY = last.y;
    // cv::moments of a contour, first order.
    double xPrev = last.x, yPrev = last.y;
    double a00 = 0.0, a10 = 0.0, a01 = 0.0;
    // The points' mean, for a contour without area.
    double sumX = 0.0, sumY = 0.0;

    blob.points.resize(static_cast<size_t>(count));
    Point* out = blob.points.data();
    forEachPoint(contour, [&](const CvPoint& p) {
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
    });
    blob.pointCount = count;
    blob.perimeter = static_cast<float>(count <= 1 ? 0.0 : perimeter);
    blob.boundingRect = Rectangle{static_cast<float>(minX), static_cast<float>(minY),
                                  static_cast<float>(maxX - minX + 1), static_cast<float>(maxY - minY + 1)};

    moments = cv::Moments();
    if (std::fabs(a00) > FLT_EPSILON) {
        const bool positive = a00 > 0;
        moments.m00 = a00 * (positive ? 0.5 : -0.5);
        moments.m10 = a10 * (positive ? 0.16666666666666666666666666666667 : -0.16666666666666666666666666666667);
        moments.m01 = a01 * (positive ? 0.16666666666666666666666666666667 : -0.16666666666666666666666666666667);
    }
    if (moments.m00 != 0.0) {
        blob.centroid.x = static_cast<float>(moments.m10 / moments.m00);
        blob.centroid.y = static_cast<float>(moments.m01 / moments.m00);
    } else {
        // A contour without area (a line or a single pixel, only let
        // through by a negative minArea): use the mean of its points.
        const double n = static_cast<double>(count);
        blob.centroid.x = static_cast<float>(sumX / n);
        blob.centroid.y = static_cast<float>(sumY / n);
    }
}

}  // namespace

CvMemStorage* ContourFinder::ContourStorage::create() {
    release();
    storage = cvCreateMemStorage(0);
    return storage;
}

void ContourFinder::ContourStorage::release() {
    if (storage != nullptr) cvReleaseMemStorage(&storage);
    storage = nullptr;
}

ContourFinder::ContourFinder() : moments(std::make_unique<cv::Moments>()) { clearResults(); }

ContourFinder::~ContourFinder() = default;

float ContourFinder::getInputHeight() { return static_cast<float>(inputHeight); }

float ContourFinder::getInputWidth() { return static_cast<float>(inputWidth); }

void ContourFinder::setAnchorFraction(float xFraction, float yFraction) {
    anchor = Point{xFraction, yFraction, 0.0f};
    anchorIsFraction = true;
}

void ContourFinder::setAnchorOffset(int x, int y) {
    anchor = Point{static_cast<float>(x), static_cast<float>(y), 0.0f};
    anchorIsFraction = false;
}

void ContourFinder::clearAnchor() {
    anchor = Point{};
    anchorIsFraction = false;
}

void ContourFinder::clearResults() {
    contours.clear();
    keptContours.clear();
    blobs.clear();
    blobCount = 0;
    tooSmallCount = 0;
    tooLargeCount = 0;
}

int ContourFinder::findBlobs(const GrayscaleImage& input, int minArea, int maxArea, int maxBlobs,
                             bool findHoles, bool useApproximation) {
    const cv::Mat& source = input.getCvImage();
    inputWidth = source.cols;
    inputHeight = source.rows;
    clearResults();

    if (!input.isAllocated()) {
        logMessage(LOG_ERROR, "in findBlobs, input image is not allocated");
        return 0;
    }

    if (workImage.getWidth() == 0.0f) {
        workImage.allocate(inputWidth, inputHeight);
        ++workImageAllocations;
    } else if (workImage.getWidth() != static_cast<float>(inputWidth) ||
               workImage.getHeight() != static_cast<float>(inputHeight)) {
        workImage.clear();
        workImage.allocate(inputWidth, inputHeight);
        ++workImageAllocations;
    }

    // The working copy takes the input's region before the copy, so the copy
    // is region to same region and a partial region is searched as given.
    const Rectangle region = input.getROI();
    workImage.setROI(region);
    workImage = input;
    cv::Mat searched = workImage.roiView();
    if (searched.empty()) return 0;
    // The outermost rows and columns of what is searched count as
    // background (the C contour search clears them in the working copy
    // itself), so a region touching the edge of the picture is traced one
    // pixel inside it. With fewer than three rows or columns nothing is left.
    if (searched.rows < 3 || searched.cols < 3) return 0;

    // OpenCV's C contour search traces the working copy in place, where its
    // C++ wrapper would first copy it once more into a padded image and then
    // copy every contour out of the storage; the points are read from the
    // storage directly instead.
    const int mode = findHoles ? CV_RETR_LIST : CV_RETR_EXTERNAL;
    const int method = useApproximation ? CV_CHAIN_APPROX_SIMPLE : CV_CHAIN_APPROX_NONE;
    const CvPoint offset = cvPoint(static_cast<int>(region.x), static_cast<int>(region.y));
    CvMat header = cvMat(searched);
    CvSeq* first = nullptr;
    cvFindContours(&header, contourStorage.create(), &first, sizeof(CvContour), mode, method, offset);
    for (CvSeq* c = first; c != nullptr; c = c->h_next) contours.push_back(c);

    contourAreas.resize(contours.size());
    const float lower = static_cast<float>(minArea);
    const float upper = static_cast<float>(maxArea);
    for (size_t i = 0; i < contours.size(); ++i) {
        contourAreas[i] = static_cast<float>(signedArea(contours[i]));
        const float area = std::fabs(contourAreas[i]);
        if (!(lower < area)) {
            ++tooSmallCount;
        } else if (!(area < upper)) {
            ++tooLargeCount;
        } else {
            keptContours.push_back(static_cast<int>(i));
        }
    }

    if (keptContours.size() >= 2) {
        std::sort(keptContours.begin(), keptContours.end(),
                  [this](int a, int b) { return std::fabs(contourAreas[a]) > std::fabs(contourAreas[b]); });
    }

    const size_t recordLimit =
        maxBlobs > 0 ? std::min(static_cast<size_t>(maxBlobs), keptContours.size()) : 0;
    blobs.resize(recordLimit);
    for (size_t i = 0; i < recordLimit; ++i) {
        measureContour(contours[keptContours[i]], contourAreas[keptContours[i]], *moments, blobs[i]);
    }

    // No contour memory outlives the search; the handles would be stale.
    contours.clear();
    keptContours.clear();
    contourStorage.release();
    blobCount = static_cast<int>(blobs.size());
    return blobCount;
}

}  // namespace camduel::vision
