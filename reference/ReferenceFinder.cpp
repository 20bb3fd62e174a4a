/*
 * Searches a private copy of the input's region for contours and turns the survivors into Blob
 * records. The signed area is computed once per contour and serves the size filter, the sort and
 * finally measureContour, which reads the hole flag from its sign. Sorting moves indices, not
 * contours, so contours and areas stay matched by position.
 */
#include "reference/ReferenceFinder.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace camduel::reference {

using namespace camduel::framework;
using namespace camduel::vision;

namespace {

void measureContour(const std::vector<cv::Point>& contour, float signedArea, Blob& blob) {
    blob.area = std::fabs(signedArea);
    // The sign follows the direction in which the outline runs, and hole borders run opposite to
    // outer ones. An area of exactly zero is not flagged as a hole.
    blob.isHole = signedArea > 0.0f;
    blob.perimeter = static_cast<float>(cv::arcLength(contour, true));
    const cv::Rect box = cv::boundingRect(contour);
    blob.boundingRect = Rectangle{static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.width),
                                  static_cast<float>(box.height)};
    const cv::Moments moments = cv::moments(contour, false);
    // A single pixel or a straight line encloses no area, so the centroid falls back to the mean
    // of the points: (4, 7) and (5, 7) give (4.5, 7). Such contours pass the filter only when
    // minArea is negative.
    if (moments.m00 != 0.0) {
        blob.centroid.x = static_cast<float>(moments.m10 / moments.m00);
        blob.centroid.y = static_cast<float>(moments.m01 / moments.m00);
    } else {
        double sx = 0.0, sy = 0.0;
        for (const cv::Point& p : contour) {
            sx += p.x;
            sy += p.y;
        }
        const double n = static_cast<double>(contour.size());
        blob.centroid.x = static_cast<float>(sx / n);
        blob.centroid.y = static_cast<float>(sy / n);
    }
    for (const cv::Point& p : contour)
        blob.points.push_back(Point{static_cast<float>(p.x), static_cast<float>(p.y), 0.0f});
    blob.pointCount = static_cast<int>(blob.points.size());
}

}  // namespace

std::vector<Blob> findBlobs(const GrayscaleImage& input, int minArea, int maxArea, int maxBlobs, bool findHoles,
                            bool useApproximation) {
    std::vector<Blob> blobs;
    if (!input.isAllocated()) return blobs;
    const cv::Mat& source = input.getCvImage();
    GrayscaleImage work;
    work.allocate(source.cols, source.rows);
    const Rectangle region = input.getROI();
    // The region must be set before the assignment, which copies between regions and refuses when
    // their sizes differ.
    work.setROI(region);
    work = input;
    cv::Mat searched = work.roiView();
    if (searched.empty()) return blobs;
    searched.row(0).setTo(0);
    searched.row(searched.rows - 1).setTo(0);
    searched.col(0).setTo(0);
    searched.col(searched.cols - 1).setTo(0);

    std::vector<std::vector<cv::Point>> contours;
    // The offset turns region coordinates into image coordinates: (3, 4) in a region starting at
    // (10, 20) becomes (13, 24).
    cv::findContours(searched, contours, findHoles ? cv::RETR_LIST : cv::RETR_EXTERNAL,
                     useApproximation ? cv::CHAIN_APPROX_SIMPLE : cv::CHAIN_APPROX_NONE,
                     cv::Point(static_cast<int>(region.x), static_cast<int>(region.y)));
    std::vector<float> areas(contours.size());
    std::vector<int> kept;
    for (size_t i = 0; i < contours.size(); ++i) {
        areas[i] = static_cast<float>(cv::contourArea(contours[i], true));
        const float area = std::fabs(areas[i]);
        if (static_cast<float>(minArea) < area && area < static_cast<float>(maxArea)) kept.push_back(int(i));
    }
    // Equal areas keep cv::findContours' order (the reverse raster order of
    // the contours' start pixels).
    std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) { return std::fabs(areas[a]) > std::fabs(areas[b]); });
    // Testing the sign first matters, because a negative maxBlobs cast to size_t would become a
    // huge limit.
    const size_t limit = maxBlobs > 0 ? std::min(static_cast<size_t>(maxBlobs), kept.size()) : 0;
    for (size_t i = 0; i < limit; ++i) {
        blobs.emplace_back();
        measureContour(contours[kept[i]], areas[kept[i]], blobs.back());
    }
    return blobs;
}

}  // namespace camduel::reference
