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

namespace {

// BT.601 YUV to RGB in 8.8 fixed point: R = k (Y - black) + rv (V - 128),
// G = k (Y - black) - gu (U - 128) - gv (V - 128), B = k (Y - black) +
// bu (U - 128), the standard's coefficients rounded to 1/256.
struct Bt601 {
    int black, k, rv, gu, gv, bu;
};
// Limited range stretches Y 16..235 and chroma 16..240 to 0..255.
constexpr Bt601 limitedRangeBt601{16, 298, 409, 100, 208, 516};
constexpr Bt601 fullRangeBt601{0, 256, 359, 88, 183, 454};

// Rounds an 8.8 value to 0..255, clamping before the shift so that no
// negative number is shifted; selects rather than branches, as clamping is
// as likely as not on saturated colours.
inline unsigned char toByte(int fixed) {
    int rounded = fixed + 128;
    rounded = rounded < 0 ? 0 : rounded;
    rounded = rounded > 255 * 256 ? 255 * 256 : rounded;
    return static_cast<unsigned char>(rounded >> 8);
}

inline void convert(Bt601 c, int y, int u, int v, unsigned char* rgb) {
    const int luma = c.k * (y - c.black);
    const int d = u - 128;
    const int e = v - 128;
    rgb[0] = toByte(luma + c.rv * e);
    rgb[1] = toByte(luma - c.gu * d - c.gv * e);
    rgb[2] = toByte(luma + c.bu * d);
}

// Chroma planes cover odd sizes with one more sample: ceil(n / 2).
int chromaSize(int n) { return n / 2 + n % 2; }

// The bytes a plane of `rows` rows of `rowBytes` spans from `offset`, stride
// apart, lie within `size`; 64-bit sums, so no int argument can overflow.
bool planeFits(std::size_t size, int offset, int stride, int rows, int rowBytes) {
    if (offset < 0 || stride < rowBytes) return false;
    const std::int64_t end = std::int64_t{offset} + std::int64_t{stride} * (rows - 1) + rowBytes;
    return static_cast<std::uint64_t>(end) <= size;
}

}  // namespace

void yuvToRgb(int y, int u, int v, bool fullRange, unsigned char* rgb) {
    convert(fullRange ? fullRangeBt601 : limitedRangeBt601, y, u, v, rgb);
}

std::optional<YuvFrameView> yuvViewInBuffer(const unsigned char* buffer, std::size_t size, YuvLayout layout, int width,
                                            int height, bool fullRange, const YuvPlacement& at) {
    if (buffer == nullptr || width < 1 || height < 1) return std::nullopt;
    const int chromaWidth = chromaSize(width);
    const int chromaHeight = chromaSize(height);
    if (!planeFits(size, at.yOffset, at.yStride, height, width)) return std::nullopt;
    YuvFrameView view;
    view.y = buffer + at.yOffset;
    view.yStride = at.yStride;
    view.width = width;
    view.height = height;
    view.layout = layout;
    view.fullRange = fullRange;
    switch (layout) {
        case YuvLayout::i420:
            if (!planeFits(size, at.uOffset, at.uStride, chromaHeight, chromaWidth) ||
                !planeFits(size, at.vOffset, at.vStride, chromaHeight, chromaWidth))
                return std::nullopt;
            view.u = buffer + at.uOffset;
            view.uStride = at.uStride;
            view.v = buffer + at.vOffset;
            view.vStride = at.vStride;
            return view;
        case YuvLayout::nv12:
            if (!planeFits(size, at.uOffset, at.uStride, chromaHeight, 2 * chromaWidth)) return std::nullopt;
            view.u = buffer + at.uOffset;
            view.uStride = at.uStride;
            return view;
    }
    return std::nullopt;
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

void Resampler::prepareChroma(int w, int h, int bytesPerSample) {
    prepare(w, h, 1);
    if (w == chromaMappedWidth && h == chromaMappedHeight && bytesPerSample == chromaMappedBytesPerSample) return;
    chromaMappedWidth = w;
    chromaMappedHeight = h;
    chromaMappedBytesPerSample = bytesPerSample;
    // The Y tables hold source columns (one byte per pixel); the chroma
    // sample is the one at half that column.
    chromaColumnOffset.resize(outWidth);
    for (int i = 0; i < outWidth; ++i) chromaColumnOffset[i] = columnOffset[i] / 2 * bytesPerSample;
}

bool Resampler::resample(const YuvFrameView& src, unsigned char* out) {
    if (src.y == nullptr || src.u == nullptr || src.width < 1 || src.height < 1 || src.yStride < src.width)
        return false;
    const std::ptrdiff_t chromaWidth = chromaSize(src.width);
    int chromaBytesPerSample = 0;
    switch (src.layout) {
        case YuvLayout::i420:
            if (src.v == nullptr || src.uStride < chromaWidth || src.vStride < chromaWidth) return false;
            chromaBytesPerSample = 1;
            break;
        case YuvLayout::nv12:
            if (src.uStride < 2 * chromaWidth) return false;
            chromaBytesPerSample = 2;
            break;
    }
    if (chromaBytesPerSample == 0) return false;
    prepareChroma(src.width, src.height, chromaBytesPerSample);
    // Local copies: the output bytes could alias the tables and this
    // object, which would make the compiler reload them after every store.
    const Bt601 coefficients = src.fullRange ? fullRangeBt601 : limitedRangeBt601;
    const int width = outWidth;
    const std::ptrdiff_t* lumaCol = columnOffset.data();
    const std::ptrdiff_t* chromaCol = chromaColumnOffset.data();
    for (int j = 0; j < outHeight; ++j) {
        const int row = sourceRow[j];
        const unsigned char* yRow = src.y + row * src.yStride;
        const unsigned char* uRow = src.u + row / 2 * src.uStride;
        // NV12's V is the byte after each U.
        const unsigned char* vRow = src.layout == YuvLayout::nv12 ? uRow + 1 : src.v + row / 2 * src.vStride;
        for (int i = 0; i < width; ++i, out += 3)
            convert(coefficients, yRow[lumaCol[i]], uRow[chromaCol[i]], vRow[chromaCol[i]], out);
    }
    return true;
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
