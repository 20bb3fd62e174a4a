#pragma once

// Blob finder: turns a one-channel 8-bit mask into blob records, largest
// first, each with area, perimeter, bounding box, centroid and every outline
// point. The core's BlobFinder on grey images (vision/Images.h), as the
// reference search, the tests, benchmarks and fuzz targets use it: it logs
// what it cannot search and draws its last result.
//
// An outer contour's points start at the leftmost pixel of the region's
// topmost row and run counter-clockwise on screen (x right, y down), each step
// to one of the eight neighbours; the aim code relies on this order.
// A search of an image with a region of interest looks only inside that
// region and reports coordinates of the whole image.
// Records of equal area come in the reverse raster order of their outlines'
// start pixels (see core/BlobFinder.h).
//
// Provides: ContourFinder (search, results, inspection drawing).
// Relies on: core::BlobFinder for the search and the records; the platform's
// grey image and drawing calls.
// Limits: single-threaded; the results live until the next search.

#include <vector>

#include "core/BlobFinder.h"
#include "framework/Types.h"
#include "vision/BaseDraws.h"
#include "vision/Images.h"

namespace camduel::vision {

using Blob = core::Blob;

class ContourFinder : public BaseDraws {
public:
    ContourFinder();
    ~ContourFinder() override;

    void draw(float x, float y) override;
    void draw(float x, float y, float w, float h) override;
    virtual float getInputHeight();
    virtual float getInputWidth();
    float getHeight() override { return getInputHeight(); }
    float getWidth() override { return getInputWidth(); }
    void setAnchorFraction(float xFraction, float yFraction) override;
    using BaseDraws::setAnchorOffset;
    void clearAnchor() override;
    // Replaces `blobs` with the contours of the non-zero pixels of `input`
    // whose absolute area lies strictly between minArea and maxArea (both
    // bounds exclusive), largest first, at most maxBlobs of them; maxBlobs of
    // 0 or less gives none. findHoles searches every border (holes too,
    // flagged isHole) instead of the outer ones only; useApproximation keeps
    // only the corners of straight runs instead of every point. The picture's
    // outermost rows and columns count as background, so a region touching
    // the edge is traced one pixel inside it. Returns the number of blobs; an
    // unallocated input logs an error and gives none. The input is not changed.
    virtual int findBlobs(const GrayscaleImage& input, int minArea, int maxArea, int maxBlobs, bool findHoles,
                          bool useApproximation);
    virtual void draw();
    virtual void setAnchorOffset(int x, int y);
    // Empties the blobs and the two counts below.
    virtual void clearResults();

    std::vector<Blob> blobs;
    int blobCount = 0;
    // Contours the last search left out for their area: absolute area at or
    // below minArea, or at or above maxArea (with crossed bounds, one failing
    // both counts as too small). Contours left out only by maxBlobs are in
    // neither count.
    int tooSmallCount = 0;
    int tooLargeCount = 0;

protected:
    int inputWidth = 0;
    int inputHeight = 0;
    // The search itself; its records are swapped with `blobs` around each
    // search, so both lists keep their memory from search to search.
    core::BlobFinder search;
    framework::Point anchor;
    bool anchorIsFraction = false;
};

}  // namespace camduel::vision
