/*
 * Runs the core blob search on a grey image's region of interest and keeps the results for callers
 * and for drawing. The record list travels by swapping: `blobs` is lent to the search before a
 * call into it and taken back straight after, so the two swaps must stay paired. The counts are
 * copied out separately.
 */
#include "vision/ContourFinder.h"

#include <opencv2/core.hpp>

#include "framework/Log.h"

namespace camduel::vision {

using namespace camduel::framework;

ContourFinder::ContourFinder() { clearResults(); }

ContourFinder::~ContourFinder() = default;

float ContourFinder::getInputHeight() { return static_cast<float>(inputHeight); }

float ContourFinder::getInputWidth() { return static_cast<float>(inputWidth); }

void ContourFinder::setAnchorFraction(float xFraction, float yFraction) {
    // Stored as a share of the drawn size, which is unknown until draw is called; the flag tells
    // draw to multiply it by the width and height given there.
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
    // The search's clearing keeps the records' point lists for its next
    // records; `blobs` gets its emptied list back.
    blobs.swap(search.blobs);
    search.clearResults();
    blobs.swap(search.blobs);
    blobCount = 0;
    tooSmallCount = 0;
    tooLargeCount = 0;
}

int ContourFinder::findBlobs(const GrayscaleImage& input, int minArea, int maxArea, int maxBlobs, bool findHoles,
                             bool useApproximation) {
    const cv::Mat& source = input.getCvImage();
    // The size is that of the whole image, not of the region, to match the records' coordinates.
    // Storing it and clearing before the allocation check means an unallocated input leaves size 0
    // and no old results.
    inputWidth = source.cols;
    inputHeight = source.rows;
    clearResults();

    if (!input.isAllocated()) {
        logMessage(LOG_ERROR, "in findBlobs, input image is not allocated");
        return 0;
    }

    // Only the input's region of interest is searched; its position makes
    // the records' coordinates those of the whole picture.
    const cv::Mat searched = input.roiView();
    const Rectangle region = input.getROI();
    // The mask borrows the pixels of `searched`. Its step is the full image's row stride, so a
    // region narrower than the image still advances by whole image rows.
    const core::ConstMaskView mask{searched.data,
                                   searched.cols,
                                   searched.rows,
                                   static_cast<std::ptrdiff_t>(searched.step),
                                   static_cast<int>(region.x),
                                   static_cast<int>(region.y)};
    blobs.swap(search.blobs);
    search.findBlobs(mask, minArea, maxArea, maxBlobs, findHoles, useApproximation);
    blobs.swap(search.blobs);
    blobCount = search.blobCount;
    tooSmallCount = search.tooSmallCount;
    tooLargeCount = search.tooLargeCount;
    return blobCount;
}

}  // namespace camduel::vision
