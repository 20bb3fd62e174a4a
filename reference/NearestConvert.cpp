/*
 * Picks one source pixel per output pixel by integer scaling and writes it as R, G, B, top row
 * first, without blending.
 */
#include "reference/NearestConvert.h"

namespace camduel::reference {

bool nearestConvert(const cv::Mat& src, int outWidth, int outHeight, unsigned char* out) {
    if (src.empty() || src.depth() != CV_8U || src.dims != 2) return false;
    const int cn = src.channels();
    if (cn != 1 && cn != 3 && cn != 4) return false;
    for (int j = 0; j < outHeight; ++j) {
        // Rounding down keeps the index below src.rows: with 480 rows into 240, output row 239
        // reads source row 478.
        const int sourceRow = static_cast<int>(static_cast<long long>(j) * src.rows / outHeight);
        const unsigned char* row = src.ptr<unsigned char>(sourceRow);
        for (int i = 0; i < outWidth; ++i, out += 3) {
            // Multiplying by cn last, after the division, makes the offset land on a pixel's first
            // byte.
            const unsigned char* p = row + static_cast<long long>(i) * src.cols / outWidth * cn;
            if (cn == 1) {
                out[0] = out[1] = out[2] = p[0];
            } else {
                // BGR and BGRA alike: the first three bytes in reverse, alpha dropped.
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
            }
        }
    }
    return true;
}

}  // namespace camduel::reference
