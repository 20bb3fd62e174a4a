#pragma once

// The blob search as first written, step by step on OpenCV's C++ calls: a
// copy of the input's region, its outermost rows and columns cleared,
// cv::findContours on that, a stable sort by absolute area (largest first,
// equal areas in cv::findContours' order), and each record measured by its
// own OpenCV call. Kept only as the reference the finder's results must
// equal bit for bit.

#include <vector>

#include "vision/ContourFinder.h"
#include "vision/Images.h"

namespace camduel::reference {

// Returns the records findBlobs would give for these arguments.
std::vector<vision::Blob> findBlobs(const vision::GrayscaleImage& input, int minArea, int maxArea, int maxBlobs,
                                    bool findHoles, bool useApproximation);

}  // namespace camduel::reference
