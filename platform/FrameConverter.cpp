/*
 * Resamples 8-bit grey, BGR or BGRA frames into a fixed-size, tightly packed RGB picture by
 * nearest-neighbour lookup. convert checks the frame, has prepare bring the column and row tables
 * up to date, then walks the output once through them. The tables persist between calls, so one
 * converter must not run on two threads at once.
 */
#include "platform/FrameConverter.h"

namespace camduel::platform::detail {

FrameConverter::FrameConverter(int outWidth, int outHeight) : outWidth(outWidth), outHeight(outHeight) {}

void FrameConverter::prepare(int w, int h, int cn) {
    if (w == mappedWidth && h == mappedHeight && cn == mappedChannels) return;
    mappedWidth = w;
    mappedHeight = h;
    mappedChannels = cn;
    // 64-bit products, so no pair of sizes can overflow i * W.
    columnOffset.resize(outWidth);
    // Rounds down, so the source column stays below w: from 640 to 320 columns with 3 channels, i
    // = 5 gives column 10, byte offset 30.
    for (int i = 0; i < outWidth; ++i)
        columnOffset[i] = static_cast<int>(static_cast<long long>(i) * w / outWidth) * cn;
    sourceRow.resize(outHeight);
    for (int j = 0; j < outHeight; ++j) sourceRow[j] = static_cast<int>(static_cast<long long>(j) * h / outHeight);
}

bool FrameConverter::convert(const cv::Mat& src, unsigned char* out) {
    if (src.empty() || src.depth() != CV_8U || src.dims != 2) return false;
    const int cn = src.channels();
    if (cn != 1 && cn != 3 && cn != 4) return false;
    prepare(src.cols, src.rows, cn);
    const int* colOff = columnOffset.data();
    for (int j = 0; j < outHeight; ++j) {
        const unsigned char* row = src.ptr<unsigned char>(sourceRow[j]);
        if (cn == 1) {
            for (int i = 0; i < outWidth; ++i, out += 3) out[0] = out[1] = out[2] = row[colOff[i]];
        } else {
            // BGR and BGRA alike: the first three bytes in reverse, alpha dropped.
            for (int i = 0; i < outWidth; ++i, out += 3) {
                const unsigned char* p = row + colOff[i];
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
            }
        }
    }
    return true;
}

}  // namespace camduel::platform::detail
