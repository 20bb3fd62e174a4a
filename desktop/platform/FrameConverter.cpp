/*
 * Turns a cv::Mat into a core::FrameView over the same pixels, after checking its layout, and lets
 * the resampler write the output.
 */
#include "platform/FrameConverter.h"

namespace camduel::platform::detail {

FrameConverter::FrameConverter(int outWidth, int outHeight) : resampler(outWidth, outHeight) {}

bool FrameConverter::convert(const cv::Mat& src, unsigned char* out) {
    if (src.empty() || src.depth() != CV_8U || src.dims != 2) return false;
    const int cn = src.channels();
    if (cn != 1 && cn != 3 && cn != 4) return false;
    // OpenCV's frames are B G R (A) or grey.
    const core::PixelFormat format = cn == 1   ? core::PixelFormat::grey
                                     : cn == 3 ? core::PixelFormat::bgr
                                               : core::PixelFormat::bgra;
    // step is the distance between rows in bytes, so a Mat with padded rows or cut from a larger
    // one still reads correctly.
    const core::FrameView view{src.data, src.cols, src.rows, static_cast<std::ptrdiff_t>(src.step), format};
    return resampler.resample(view, out);
}

}  // namespace camduel::platform::detail
