#pragma once

// Conversion of source frames into the grabber's RGB frames.
//
// Provides: an outW x outH RGB image, top row first, from an 8-bit BGR, grey
// or BGRA frame of any size, by nearest-neighbour sampling: output column i
// reads source column floor(i * W / outW), output row j source row
// floor(j * H / outH), in integer arithmetic so the mapping is exact. The
// lookup tables are rebuilt only when the source's size or channel count
// changes.
// Relies on: the core's Resampler for the sampling; OpenCV core for the
// frame's layout (cv::Mat).
// Limits on Linux: no filtering or colour conversion beyond the channel
// order; frames of other depths or channel counts are refused.

#include <opencv2/core.hpp>

#include "core/Resample.h"

namespace camduel::platform::detail {

class FrameConverter {
public:
    FrameConverter(int outWidth, int outHeight);

    // Writes outWidth * outHeight * 3 bytes to `rgb`. False, and nothing
    // written, for frames it cannot interpret (empty, not 8-bit, not 1, 3 or
    // 4 channels).
    [[nodiscard]] bool convert(const cv::Mat& source, unsigned char* rgb);

private:
    core::Resampler resampler;
};

}  // namespace camduel::platform::detail
