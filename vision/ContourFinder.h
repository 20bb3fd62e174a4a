#pragma once

// Blob finder: turns a one-channel 8-bit mask into blob records, largest
// first, each with area, perimeter, bounding box, centroid and every outline
// point. Built on OpenCV's contour search and measurements.
//
// An outer contour's points start at the leftmost pixel of the region's
// topmost row and run counter-clockwise on screen (x right, y down), each step
// to one of the eight neighbours; the aim code relies on this order.
// A search of an image with a region of interest looks only inside that
// region and reports coordinates of the whole image.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "frame/Types.h"
#include "platform/BaseDraws.h"
#include "platform/Images.h"

// OpenCV's C contour types: the search runs on OpenCV's C contour search,
// which traces the working image in place.
struct CvMemStorage;
struct CvSeq;

namespace camduel::vision {

struct Blob {
    float area = 0.0f;
    float perimeter = 0.0f;
    frame::Rectangle boundingRect;
    frame::Point centroid;
    bool isHole = false;
    std::vector<frame::Point> points;
    int pointCount = 0;

    // How many points a reader may take: pointCount is a separate field that
    // callers may leave out of step with the list, so never past the list.
    [[nodiscard]] std::size_t readablePointCount() const {
        if (pointCount <= 0) return 0;
        return std::min(static_cast<std::size_t>(pointCount), points.size());
    }
};

class ContourFinder : public platform::BaseDraws {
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
    using platform::BaseDraws::setAnchorOffset;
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
    virtual int findBlobs(const platform::GrayscaleImage& input, int minArea, int maxArea, int maxBlobs,
                          bool findHoles, bool useApproximation);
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
    platform::GrayscaleImage workImage;
    // Owns the OpenCV memory storage the running search's contours live in;
    // it exists only while a search runs (empty() between searches).
    class ContourStorage {
    public:
        ContourStorage() = default;
        ContourStorage(const ContourStorage&) = delete;
        ContourStorage& operator=(const ContourStorage&) = delete;
        ~ContourStorage() { release(); }
        CvMemStorage* create();
        void release();
        [[nodiscard]] bool empty() const { return storage == nullptr; }

    private:
        CvMemStorage* storage = nullptr;
    };
    ContourStorage contourStorage;
    std::unique_ptr<cv::Moments> moments;
    // The contours of the running search in the order the search found them
    // (they live in contourStorage; empty between searches).
    std::vector<CvSeq*> contours;
    // Indices into contours of the contours that passed the area filter.
    std::vector<int> keptContours;
    // Signed area (as float) of each contour in contours, same index; the
    // filter and the sort use its absolute value.
    std::vector<float> contourAreas;
    // How many times workImage has been (re)allocated; searches of an
    // unchanged size must leave it alone.
    int workImageAllocations = 0;
    frame::Point anchor;
    bool anchorIsFraction = false;
};

}  // namespace camduel::vision
