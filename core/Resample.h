#pragma once

// Nearest-neighbour resampling of a delivered camera frame of any size and
// common 8-bit layout into a fixed-size RGB frame.
//
// Provides: output column i reads source column floor(i * W / outWidth),
// output row j source row floor(j * H / outHeight), W x H the source's size,
// in integer arithmetic so the mapping is exact; the source's channels are
// reordered to R G B (alpha dropped, grey copied to all three). Frames in the
// camera's own 4:2:0 YUV layouts (I420, NV12) are read with the same mapping,
// and only the pixels read are converted to RGB (BT.601, limited or full
// range, integer arithmetic, so every build gives the same bytes); a YUV
// frame's planes can be placed in one buffer by byte offsets, checked to lie
// inside it. The lookup tables are rebuilt only when the source's size or
// layout changes.
// Relies on: the C++ standard library only.
// Limits: no filtering, and no colour conversion beyond the channel order and
// BT.601 YUV (a frame encoded with BT.709's matrix comes out with its colours
// slightly shifted); chroma is taken from the sample covering the pixel,
// never interpolated; the source is read through a non-owning view that must
// stay valid during the call.

#include <cstddef>
#include <optional>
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

enum class YuvLayout {
    i420,  // three planes: Y, then U, then V
    nv12,  // two planes: Y, then U and V interleaved (U first)
};

// A 4:2:0 frame the caller owns: a Y plane of width x height bytes and chroma
// at half the resolution each way, ceil(width / 2) x ceil(height / 2)
// samples; pixel (x, y) takes the chroma sample (x / 2, y / 2). Each plane's
// rows are its stride apart.
struct YuvFrameView {
    const unsigned char* y = nullptr;
    std::ptrdiff_t yStride = 0;
    // I420: the U plane. NV12: the interleaved plane, U V pairs.
    const unsigned char* u = nullptr;
    std::ptrdiff_t uStride = 0;
    // I420: the V plane. NV12: unused.
    const unsigned char* v = nullptr;
    std::ptrdiff_t vStride = 0;
    int width = 0;
    int height = 0;
    YuvLayout layout = YuvLayout::i420;
    // Full range: Y and chroma use 0..255. Otherwise the cameras' usual
    // limited range: Y 16..235, chroma 16..240.
    bool fullRange = false;
};

// One pixel's BT.601 Y, U (Cb) and V (Cr) as R G B in `rgb[0..2]`, each
// clamped to 0..255.
void yuvToRgb(int y, int u, int v, bool fullRange, unsigned char* rgb);

// Where a YUV frame's planes sit in one buffer: byte offsets from its start
// and row strides. For NV12 the u pair places the interleaved plane and the v
// pair is ignored.
struct YuvPlacement {
    int yOffset = 0;
    int yStride = 0;
    int uOffset = 0;
    int uStride = 0;
    int vOffset = 0;
    int vStride = 0;
};

// The view of the frame placed in `buffer` (`size` bytes), or nothing when
// any plane's rows would start before the buffer or end after it, a stride is
// shorter than its plane's row, there is no buffer, the width or height is
// below 1 or the layout is unknown: the offsets come from outside the program
// and are never trusted.
std::optional<YuvFrameView> yuvViewInBuffer(const unsigned char* buffer, std::size_t size, YuvLayout layout, int width,
                                            int height, bool fullRange, const YuvPlacement& placement);

class Resampler {
public:
    Resampler(int outWidth, int outHeight);

    // Writes outWidth * outHeight * 3 bytes (R G B, top row first, no
    // padding) to `rgb`. False, and nothing written, for a view it cannot
    // read: no pixels, a width or height below 1, or rows shorter than
    // width pixels.
    [[nodiscard]] bool resample(const FrameView& source, unsigned char* rgb);
    // The same for a YUV frame, each pixel read converted to RGB. False, and
    // nothing written, for a view it cannot read: a plane missing, a width or
    // height below 1, a stride shorter than its plane's row, or an unknown
    // layout.
    [[nodiscard]] bool resample(const YuvFrameView& source, unsigned char* rgb);

private:
    void prepare(int sourceWidth, int sourceHeight, int sourceBytesPerPixel);
    void prepareChroma(int sourceWidth, int sourceHeight, int chromaBytesPerSample);

    int outWidth;
    int outHeight;
    int mappedWidth = -1;
    int mappedHeight = -1;
    int mappedBytesPerPixel = -1;
    std::vector<std::ptrdiff_t> columnOffset;  // byte offset of the source pixel in its row
    std::vector<int> sourceRow;
    // For YUV frames, with the tables above made for one byte per pixel (the
    // Y plane): the byte offset of each output column's chroma sample in its
    // chroma row.
    int chromaMappedWidth = -1;
    int chromaMappedHeight = -1;
    int chromaMappedBytesPerSample = -1;
    std::vector<std::ptrdiff_t> chromaColumnOffset;
};

}  // namespace camduel::core
