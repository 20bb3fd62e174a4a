#pragma once

// The camera grabber's frame conversion as first written, on OpenCV's
// matrices: nearest-neighbour sampling of an 8-bit BGR, grey or BGRA frame of
// any size into an RGB frame, output column i reading source column
// floor(i * W / outWidth) and row j source row floor(j * H / outHeight).
// Not used by the program (the grabber resamples with the core's Resampler):
// kept as the reference that must give the same bytes.

#include <opencv2/core.hpp>

namespace camduel::reference {

// Writes outWidth * outHeight * 3 bytes to rgb; false, and nothing written,
// for an empty frame, one not of 8 bits, or one of other than 1, 3 or 4
// channels.
bool nearestConvert(const cv::Mat& source, int outWidth, int outHeight, unsigned char* rgb);

}  // namespace camduel::reference
