#pragma once

// Nearest-neighbour resampling of a delivered camera frame of any size and
// common 8-bit layout into a fixed-size RGB frame.
//
// Provides: output column i reads source column floor(i * W / outWidth),
// output row j source row floor(j * H / outHeight), W x H the source's size,
// in integer arithmetic so the mapping is exact; the source's channels are
// reordered to R G B (alpha dropped, grey copied to all three). The lookup
// tables are rebuilt only when the source's size or bytes per pixel change.
// Relies on: the C++ standard library only.
// Limits: no filtering and no colour conversion beyond the channel order;
// the source is read through a non-owning view that must stay valid during
// the call.

#include <cstddef>
#include <vector>

namespace camduel::core {

enum class PixelFormat { rgb, rgba, bgr, bgra, grey };

int bytesPerPixel(PixelFormat format);

// A frame the caller owns: `height` rows of `width` pixels, each row
// `rowStride` bytes after the previous one.
struct FrameView {
    const unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t rowStride = 0;
    PixelFormat format = PixelFormat::rgb;
};

class Resampler {
public:
    Resampler(int outWidth, int outHeight);

    // Writes outWidth * outHeight * 3 bytes (R G B, top row first, no
    // padding) to `rgb`. False, and nothing written, for a view it cannot
    // read: no pixels, a width or height below 1, or rows shorter than
    // width pixels.
    [[nodiscard]] bool resample(const FrameView& source, unsigned char* rgb);

private:
    void prepare(int sourceWidth, int sourceHeight, int sourceBytesPerPixel);

    int outWidth;
    int outHeight;
    int mappedWidth = -1;
    int mappedHeight = -1;
    int mappedBytesPerPixel = -1;
    std::vector<std::ptrdiff_t> columnOffset;  // byte offset of the source pixel in its row
    std::vector<int> sourceRow;
};

}  // namespace camduel::core
