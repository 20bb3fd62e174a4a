#include "vision/ContourFinder.h"

#include <algorithm>
#include <cmath>

#include "frame/Log.h"

namespace camduel::vision {

using namespace camduel::frame;
using namespace camduel::platform;

namespace {

// Fills every field of one blob record from its contour and the signed area
// the filter step already measured.
void measureContour(const std::vector<cv::Point>& contour, float signedArea, cv::Moments& moments, Blob& blob) {
    // OpenCV gives outer borders a negative oriented area and hole borders
    // a positive one (a hole border always encloses a background pixel,
    // so its area is never 0).
    blob.area = std::fabs(signedArea);
    blob.isHole = signedArea > 0.0f;

    blob.perimeter = static_cast<float>(cv::arcLength(contour, true));

    const cv::Rect box = cv::boundingRect(contour);
    blob.boundingRect = Rectangle{static_cast<float>(box.x), static_cast<float>(box.y),
                                  static_cast<float>(box.width), static_cast<float>(box.height)};

    moments = cv::moments(contour, false);
    if (moments.m00 != 0.0) {
        blob.centroid.x = static_cast<float>(moments.m10 / moments.m00);
        blob.centroid.y = static_cast<float>(moments.m01 / moments.m00);
    } else {
        // A contour without area (a line or a single pixel, only let
        // through by a negative minArea): use the mean of its points.
        double sx = 0.0, sy = 0.0;
        for (const cv::Point& p : contour) {
            sx += p.x;
            sy += p.y;
        }
        const double n = static_cast<double>(contour.size());
        blob.centroid.x = static_cast<float>(sx / n);
        blob.centroid.y = static_cast<float>(sy / n);
    }

    blob.points.reserve(contour.size());
    for (const cv::Point& p : contour) {
        blob.points.push_back(Point{static_cast<float>(p.x), static_cast<float>(p.y), 0.0f});
    }
    blob.pointCount = static_cast<int>(blob.points.size());
}

}  // namespace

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
    keptContours.clear();
    blobs.clear();
    blobCount = 0;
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
    // The contour search treats the outermost rows and columns of what it
    // searches as background (it clears them in its working copy), so a
    // region touching the edge of the picture is traced one pixel inside it.
    searched.row(0).setTo(0);
    searched.row(searched.rows - 1).setTo(0);
    searched.col(0).setTo(0);
    searched.col(searched.cols - 1).setTo(0);

    const int mode = findHoles ? cv::RETR_LIST : cv::RETR_EXTERNAL;
    const int method = useApproximation ? cv::CHAIN_APPROX_SIMPLE : cv::CHAIN_APPROX_NONE;
    const cv::Point offset(static_cast<int>(region.x), static_cast<int>(region.y));
    cv::findContours(searched, contourStorage, mode, method, offset);

    contourAreas.resize(contourStorage.size());
    const float lower = static_cast<float>(minArea);
    const float upper = static_cast<float>(maxArea);
    for (size_t i = 0; i < contourStorage.size(); ++i) {
        contourAreas[i] = static_cast<float>(cv::contourArea(contourStorage[i], true));
        const float area = std::fabs(contourAreas[i]);
        if (lower < area && area < upper) keptContours.push_back(static_cast<int>(i));
    }

    if (keptContours.size() >= 2) {
        std::sort(keptContours.begin(), keptContours.end(),
                  [this](int a, int b) { return std::fabs(contourAreas[a]) > std::fabs(contourAreas[b]); });
    }

    const size_t recordLimit =
        maxBlobs > 0 ? std::min(static_cast<size_t>(maxBlobs), keptContours.size()) : 0;
    blobs.reserve(recordLimit);
    for (size_t i = 0; i < recordLimit; ++i) {
        blobs.emplace_back();
        measureContour(contourStorage[keptContours[i]], contourAreas[keptContours[i]], *moments, blobs.back());
    }

    blobCount = static_cast<int>(blobs.size());
    // No contour memory outlives the search; the kept indices would be stale.
    std::vector<std::vector<cv::Point>>().swap(contourStorage);
    keptContours.clear();
    return blobCount;
}

}  // namespace camduel::vision
