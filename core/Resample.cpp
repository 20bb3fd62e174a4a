#include "core/Resample.h"

#include <cstdint>

namespace camduel::core {

int bytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::rgb:
        case PixelFormat::bgr: return 3;
        case PixelFormat::rgba:
        case PixelFormat::bgra: return 4;
        case PixelFormat::grey: return 1;
    }
    return 0;
}

Resampler::Resampler(int outWidth, int outHeight) : outWidth(outWidth), outHeight(outHeight) {}

void Resampler::prepare(int w, int h, int bpp) {
    if (w == mappedWidth && h == mappedHeight && bpp == mappedBytesPerPixel) return;
    mappedWidth = w;
    mappedHeight = h;
    mappedBytesPerPixel = bpp;
    // 64-bit products, so no pair of sizes can overflow i * W.
    columnOffset.resize(outWidth);
    for (int i = 0; i < outWidth; ++i)
        columnOffset[i] = static_cast<std::ptrdiff_t>(std::int64_t{i} * w / outWidth) * bpp;
    sourceRow.resize(outHeight);
    for (int j = 0; j < outHeight; ++j) sourceRow[j] = static_cast<int>(std::int64_t{j} * h / outHeight);
}

bool Resampler::resample(const FrameView& src, unsigned char* out) {
    const int bpp = bytesPerPixel(src.format);
    if (src.pixels == nullptr || src.width < 1 || src.height < 1 || bpp == 0 ||
        src.rowStride < std::ptrdiff_t{src.width} * bpp)
        return false;
    prepare(src.width, src.height, bpp);
    const std::ptrdiff_t* colOff = columnOffset.data();
    // Where R, G and B sit within a source pixel.
    const bool blueFirst = src.format == PixelFormat::bgr || src.format == PixelFormat::bgra;
    const int redAt = blueFirst ? 2 : 0;
    const int blueAt = blueFirst ? 0 : 2;
    for (int j = 0; j < outHeight; ++j) {
        const unsigned char* row = src.pixels + sourceRow[j] * src.rowStride;
        if (src.format == PixelFormat::grey) {
            for (int i = 0; i < outWidth; ++i, out += 3) out[0] = out[1] = out[2] = row[colOff[i]];
        } else {
            for (int i = 0; i < outWidth; ++i, out += 3) {
                const unsigned char* p = row + colOff[i];
                out[0] = p[redAt];
                out[1] = p[1];
                out[2] = p[blueAt];
            }
        }
    }
    return true;
}

}  // namespace camduel::core
