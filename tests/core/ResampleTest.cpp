// The core's resampler against the frame conversion as first written (and the
// camera grabber's frame converter, which now resamples with the core): the same
// 320x240 RGB bytes for sources of many sizes (smaller, larger, odd, one
// pixel, far wider than tall) in every pixel layout, with and without padded
// rows, from one resampler fed changing frames, and nothing written for a
// view it cannot read. YUV frames (I420, NV12): known colours and every code
// against the BT.601 formula, the same source pixels as the RGB path reads,
// the same bytes from both layouts, refused views, and planes placed in one
// buffer checked to lie inside it.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "core/Resample.h"
#include "platform/FrameConverter.h"
#include "reference/NearestConvert.h"

using namespace camduel::core;
using camduel::platform::detail::FrameConverter;

namespace {

constexpr int outWidth = 320;
constexpr int outHeight = 240;
constexpr size_t outBytes = static_cast<size_t>(outWidth) * outHeight * 3;

struct Layout {
    const char* name;
    PixelFormat format;
    int channels;
    int toConverterLayout;  // cvtColor code giving the converter's B G R (A) or grey, or -1: as it is
};

const Layout layouts[] = {
    {"RGB", PixelFormat::rgb, 3, cv::COLOR_RGB2BGR},
    {"RGBA", PixelFormat::rgba, 4, cv::COLOR_RGBA2BGRA},
    {"BGR", PixelFormat::bgr, 3, -1},
    {"BGRA", PixelFormat::bgra, 4, -1},
    {"grey", PixelFormat::grey, 1, -1},
};

struct Size {
    const char* name;
    int width, height;
};

const Size sizes[] = {
    {"smaller", 160, 120},
    {"same", 320, 240},
    {"odd", 333, 197},
    {"one pixel", 1, 1},
    {"VGA", 640, 480},
    {"full HD", 1920, 1080},
    {"one more each way", 321, 241},
    {"one less each way", 319, 239},
    {"a column", 1, 500},
    {"a row", 900, 1},
    {"tall", 3, 1000},
};

// Random bytes (OpenCV's generator, seeded by each test), so that any source
// pixel read in the wrong place shows.
cv::Mat randomFrame(int width, int height, int channels, int paddingBytes) {
    // A region of a wider matrix when padded: its rows are further apart than its width.
    const int extraColumns = (paddingBytes + channels - 1) / channels;
    cv::Mat whole(height, width + extraColumns, CV_8UC(channels));
    cv::randu(whole, cv::Scalar::all(0), cv::Scalar::all(256));
    return whole(cv::Rect(0, 0, width, height));
}

std::vector<unsigned char> converted(const cv::Mat& source, const Layout& layout) {
    // A new matrix for the reordered copy: converting into one that shares
    // the source's bytes would change the source itself.
    cv::Mat forConverter;
    if (layout.toConverterLayout >= 0)
        cv::cvtColor(source, forConverter, layout.toConverterLayout);
    else
        forConverter = source;
    std::vector<unsigned char> rgb(outBytes);
    EXPECT_TRUE(camduel::reference::nearestConvert(forConverter, outWidth, outHeight, rgb.data()));
    // The grabber's converter gives the same bytes.
    FrameConverter converter(outWidth, outHeight);
    std::vector<unsigned char> grabbers(outBytes, 0xEE);
    EXPECT_TRUE(converter.convert(forConverter, grabbers.data()));
    EXPECT_EQ(grabbers, rgb);
    return rgb;
}

FrameView viewOf(const cv::Mat& m, PixelFormat format) {
    return {m.data, m.cols, m.rows, static_cast<std::ptrdiff_t>(m.step), format};
}

TEST(Resample, MatchesTheFrameConverterForEverySizeAndLayout) {
    cv::setRNGSeed(1);
    int compared = 0;
    for (const Size& size : sizes)
        for (const Layout& layout : layouts)
            for (int padding : {0, 13}) {
                SCOPED_TRACE(std::string(size.name) + " " + layout.name + (padding ? " padded" : ""));
                const cv::Mat source = randomFrame(size.width, size.height, layout.channels, padding);
                if (padding) {
                    ASSERT_GT(source.step, source.elemSize() * size.width);
                }
                const std::vector<unsigned char> want = converted(source, layout);
                Resampler resampler(outWidth, outHeight);
                std::vector<unsigned char> got(outBytes, 0xEE);
                ASSERT_TRUE(resampler.resample(viewOf(source, layout.format), got.data()));
                ASSERT_EQ(std::memcmp(want.data(), got.data(), outBytes), 0);
                ++compared;
            }
    EXPECT_EQ(compared, static_cast<int>(std::size(sizes) * std::size(layouts) * 2));
}

TEST(Resample, OneResamplerFollowsChangesOfSizeAndLayout) {
    // Each step changes the size, the bytes per pixel, or only the channel
    // order (which keeps the tables), and the last comes back to the first.
    struct Step {
        Size size;
        const Layout& layout;
    };
    const Step steps[] = {
        {{"VGA", 640, 480}, layouts[2]},       {{"VGA", 640, 480}, layouts[0]}, {{"VGA", 640, 480}, layouts[4]},
        {{"odd", 333, 197}, layouts[4]},       {{"odd", 333, 197}, layouts[1]}, {{"tiny", 2, 3}, layouts[3]},
        {{"full HD", 1920, 1080}, layouts[2]}, {{"VGA", 640, 480}, layouts[2]},
    };
    cv::setRNGSeed(2);
    Resampler resampler(outWidth, outHeight);
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.size.name) + " " + step.layout.name);
        const cv::Mat source = randomFrame(step.size.width, step.size.height, step.layout.channels, 0);
        std::vector<unsigned char> got(outBytes, 0xEE);
        ASSERT_TRUE(resampler.resample(viewOf(source, step.layout.format), got.data()));
        EXPECT_EQ(got, converted(source, step.layout));
    }
}

TEST(Resample, RefusesViewsItCannotReadAndLeavesTheOutputAlone) {
    const cv::Mat frame(4, 5, CV_8UC3, cv::Scalar(1, 2, 3));
    const FrameView good = viewOf(frame, PixelFormat::bgr);
    struct Case {
        const char* name;
        FrameView view;
    };
    const Case cases[] = {
        {"no pixels", {nullptr, 5, 4, good.rowStride, PixelFormat::bgr}},
        {"no width", {frame.data, 0, 4, good.rowStride, PixelFormat::bgr}},
        {"negative height", {frame.data, 5, -4, good.rowStride, PixelFormat::bgr}},
        {"rows shorter than the width", {frame.data, 5, 4, 14, PixelFormat::bgr}},
        {"RGBA rows of RGB length", {frame.data, 5, 4, good.rowStride, PixelFormat::rgba}},
        {"unknown layout", {frame.data, 5, 4, good.rowStride, static_cast<PixelFormat>(99)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resampler resampler(2, 2);
        std::vector<unsigned char> out(2 * 2 * 3, 0xEE);
        EXPECT_FALSE(resampler.resample(c.view, out.data()));
        EXPECT_EQ(out, std::vector<unsigned char>(2 * 2 * 3, 0xEE));
    }
    // The same frame through a proper view is read.
    Resampler resampler(2, 2);
    std::vector<unsigned char> out(2 * 2 * 3, 0xEE);
    EXPECT_TRUE(resampler.resample(good, out.data()));
    EXPECT_EQ(out, (std::vector<unsigned char>{3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}));
}

// YUV frames: planes of random bytes in either 4:2:0 layout, rows padded or not.
struct YuvPlanes {
    int width, height, chromaWidth, chromaHeight;
    std::ptrdiff_t yStride, chromaStride, nv12Stride;
    std::vector<unsigned char> y, u, v, nv12;  // nv12: the same U and V interleaved
};

YuvPlanes randomYuv(int width, int height, int padding, std::mt19937& random) {
    YuvPlanes p{width, height, (width + 1) / 2, (height + 1) / 2, 0, 0, 0, {}, {}, {}, {}};
    p.yStride = width + padding;
    p.chromaStride = p.chromaWidth + padding;
    p.nv12Stride = 2 * p.chromaWidth + padding;
    std::uniform_int_distribution<int> byte(0, 255);
    const auto fill = [&](std::vector<unsigned char>& plane, std::size_t size) {
        plane.resize(size);
        for (unsigned char& b : plane) b = static_cast<unsigned char>(byte(random));
    };
    // The last row ends at the row's length: nothing past it to read by mistake.
    fill(p.y, p.yStride * (height - 1) + width);
    fill(p.u, p.chromaStride * (p.chromaHeight - 1) + p.chromaWidth);
    fill(p.v, p.chromaStride * (p.chromaHeight - 1) + p.chromaWidth);
    p.nv12.assign(p.nv12Stride * (p.chromaHeight - 1) + 2 * p.chromaWidth, 0);
    for (int r = 0; r < p.chromaHeight; ++r)
        for (int c = 0; c < p.chromaWidth; ++c) {
            p.nv12[r * p.nv12Stride + 2 * c] = p.u[r * p.chromaStride + c];
            p.nv12[r * p.nv12Stride + 2 * c + 1] = p.v[r * p.chromaStride + c];
        }
    return p;
}

YuvFrameView i420Of(const YuvPlanes& p, bool fullRange) {
    return {p.y.data(),     p.yStride, p.u.data(), p.chromaStride,  p.v.data(),
            p.chromaStride, p.width,   p.height,   YuvLayout::i420, fullRange};
}

YuvFrameView nv12Of(const YuvPlanes& p, bool fullRange) {
    return {p.y.data(), p.yStride, p.nv12.data(), p.nv12Stride,    nullptr,
            0,          p.width,   p.height,      YuvLayout::nv12, fullRange};
}

// A chroma plane stretched to the full size, each sample covering its 2x2 pixels.
std::vector<unsigned char> stretchedChroma(const std::vector<unsigned char>& plane, const YuvPlanes& p) {
    std::vector<unsigned char> full(static_cast<std::size_t>(p.width) * p.height);
    for (int r = 0; r < p.height; ++r)
        for (int c = 0; c < p.width; ++c) full[r * p.width + c] = plane[r / 2 * p.chromaStride + c / 2];
    return full;
}

TEST(ResampleYuv, KnownColoursConvertBackToTheirRgb) {
    // BT.601 codes of the colours; the tolerance allows for the codes' rounding.
    struct Case {
        const char* name;
        bool fullRange;
        int y, u, v;
        int r, g, b;
    };
    const Case cases[] = {
        {"limited black", false, 16, 128, 128, 0, 0, 0},
        {"limited white", false, 235, 128, 128, 255, 255, 255},
        {"limited grey", false, 126, 128, 128, 128, 128, 128},
        {"limited red", false, 81, 90, 240, 255, 0, 0},
        {"limited green", false, 145, 54, 34, 0, 255, 0},
        {"limited blue", false, 41, 240, 110, 0, 0, 255},
        {"limited below black", false, 0, 128, 128, 0, 0, 0},
        {"limited above white", false, 255, 128, 128, 255, 255, 255},
        {"limited white with the most red chroma", false, 235, 128, 255, 255, 152, 255},
        {"full black", true, 0, 128, 128, 0, 0, 0},
        {"full white", true, 255, 128, 128, 255, 255, 255},
        {"full grey", true, 128, 128, 128, 128, 128, 128},
        {"full red", true, 76, 85, 255, 255, 0, 0},
        {"full green", true, 150, 44, 21, 0, 255, 0},
        {"full blue", true, 29, 255, 107, 0, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 3x3 frame of the colour (chroma 2x2), read whole into 3x3 pixels.
        const std::vector<unsigned char> y(9, static_cast<unsigned char>(c.y));
        const std::vector<unsigned char> u(4, static_cast<unsigned char>(c.u));
        const std::vector<unsigned char> v(4, static_cast<unsigned char>(c.v));
        const YuvFrameView view{y.data(), 3, u.data(), 2, v.data(), 2, 3, 3, YuvLayout::i420, c.fullRange};
        Resampler resampler(3, 3);
        std::vector<unsigned char> out(27, 0xEE);
        ASSERT_TRUE(resampler.resample(view, out.data()));
        for (int k = 0; k < 9; ++k) {
            SCOPED_TRACE("pixel " + std::to_string(k));
            EXPECT_NEAR(out[3 * k], c.r, 2);
            EXPECT_NEAR(out[3 * k + 1], c.g, 2);
            EXPECT_NEAR(out[3 * k + 2], c.b, 2);
        }
    }
}

TEST(ResampleYuv, EveryCodeIsWithinOneOfTheBt601Formula) {
    // The standard's coefficients in double precision, rounded and clamped,
    // against the integer conversion, for every Y, U and V in both ranges.
    struct Range {
        const char* name;
        bool full;
        double black, lumaScale, chromaScale;
    };
    const Range ranges[] = {{"limited", false, 16, 255.0 / 219, 255.0 / 224}, {"full", true, 0, 1, 1}};
    const auto clamped = [](double x) { return std::clamp(std::lround(x), 0L, 255L); };
    for (const Range& range : ranges) {
        SCOPED_TRACE(range.name);
        int worst = 0;
        for (int y = 0; y < 256; ++y)
            for (int u = 0; u < 256; ++u)
                for (int v = 0; v < 256; ++v) {
                    const double l = range.lumaScale * (y - range.black);
                    const double d = range.chromaScale * (u - 128);
                    const double e = range.chromaScale * (v - 128);
                    const long want[3] = {clamped(l + 1.402 * e), clamped(l - 0.344136 * d - 0.714136 * e),
                                          clamped(l + 1.772 * d)};
                    unsigned char got[3];
                    yuvToRgb(y, u, v, range.full, got);
                    for (int k = 0; k < 3; ++k) worst = std::max(worst, static_cast<int>(std::labs(got[k] - want[k])));
                }
        EXPECT_LE(worst, 1);
    }
}

TEST(ResampleYuv, ReadsTheRgbPathsPixelsInBothLayouts) {
    const Size yuvSizes[] = {
        {"VGA", 640, 480},     {"HD", 1280, 720},    {"odd", 641, 479}, {"full HD", 1920, 1080},
        {"smaller", 160, 120}, {"one pixel", 1, 1},  {"tall", 3, 1000}, {"one less each way", 319, 239},
        {"a row", 901, 1},     {"a column", 1, 501},
    };
    std::mt19937 random(3);
    // One resampler for everything, so that changes of size and layout, and
    // RGB frames between YUV ones, must each rebuild what they need.
    Resampler resampler(outWidth, outHeight);
    int compared = 0;
    for (const Size& size : yuvSizes)
        for (bool fullRange : {false, true})
            for (int padding : {0, 7}) {
                SCOPED_TRACE(std::string(size.name) + (fullRange ? " full" : " limited") + (padding ? " padded" : ""));
                const YuvPlanes p = randomYuv(size.width, size.height, padding, random);
                std::vector<unsigned char> i420(outBytes, 0xEE);
                ASSERT_TRUE(resampler.resample(i420Of(p, fullRange), i420.data()));

                // What the RGB path reads of the Y plane and of the chroma planes
                // stretched to the full size, converted pixel by pixel.
                const std::vector<unsigned char> uFull = stretchedChroma(p.u, p);
                const std::vector<unsigned char> vFull = stretchedChroma(p.v, p);
                std::vector<unsigned char> ys(outBytes), us(outBytes), vs(outBytes);
                ASSERT_TRUE(resampler.resample(FrameView{p.y.data(), p.width, p.height, p.yStride, PixelFormat::grey},
                                               ys.data()));
                ASSERT_TRUE(resampler.resample(FrameView{uFull.data(), p.width, p.height, p.width, PixelFormat::grey},
                                               us.data()));
                ASSERT_TRUE(resampler.resample(FrameView{vFull.data(), p.width, p.height, p.width, PixelFormat::grey},
                                               vs.data()));
                std::vector<unsigned char> want(outBytes);
                for (std::size_t k = 0; k < outBytes; k += 3) yuvToRgb(ys[k], us[k], vs[k], fullRange, &want[k]);
                ASSERT_EQ(std::memcmp(want.data(), i420.data(), outBytes), 0);

                // An RGBA frame of the same size between the two layouts.
                const std::vector<unsigned char> rgba(static_cast<std::size_t>(p.width) * p.height * 4, 9);
                std::vector<unsigned char> rgbaOut(outBytes);
                ASSERT_TRUE(
                    resampler.resample(FrameView{rgba.data(), p.width, p.height, 4 * p.width, PixelFormat::rgba},
                                       rgbaOut.data()));

                std::vector<unsigned char> nv12(outBytes, 0xEE);
                ASSERT_TRUE(resampler.resample(nv12Of(p, fullRange), nv12.data()));
                ASSERT_EQ(std::memcmp(i420.data(), nv12.data(), outBytes), 0);
                ++compared;
            }
    EXPECT_EQ(compared, static_cast<int>(std::size(yuvSizes) * 2 * 2));
}

TEST(ResampleYuv, RefusesViewsItCannotReadAndLeavesTheOutputAlone) {
    // A 5x4 frame: chroma 3x2, so an NV12 row is 6 bytes.
    const std::vector<unsigned char> y(20, 100), u(6, 90), v(6, 200), uv(12, 128);
    const YuvFrameView i420{y.data(), 5, u.data(), 3, v.data(), 3, 5, 4, YuvLayout::i420, false};
    const YuvFrameView nv12{y.data(), 5, uv.data(), 6, nullptr, 0, 5, 4, YuvLayout::nv12, false};
    const auto changed = [](YuvFrameView view, auto change) {
        change(view);
        return view;
    };
    struct Case {
        const char* name;
        YuvFrameView view;
    };
    const Case cases[] = {
        {"no Y plane", changed(i420, [](YuvFrameView& w) { w.y = nullptr; })},
        {"no U plane", changed(i420, [](YuvFrameView& w) { w.u = nullptr; })},
        {"no V plane", changed(i420, [](YuvFrameView& w) { w.v = nullptr; })},
        {"no NV12 chroma plane", changed(nv12, [](YuvFrameView& w) { w.u = nullptr; })},
        {"no width", changed(i420, [](YuvFrameView& w) { w.width = 0; })},
        {"negative height", changed(nv12, [](YuvFrameView& w) { w.height = -4; })},
        {"Y rows shorter than the width", changed(i420, [](YuvFrameView& w) { w.yStride = 4; })},
        {"U rows shorter than half the odd width rounded up", changed(i420, [](YuvFrameView& w) { w.uStride = 2; })},
        {"V rows shorter than half the odd width rounded up", changed(i420, [](YuvFrameView& w) { w.vStride = 2; })},
        {"NV12 rows of one plane's length", changed(nv12, [](YuvFrameView& w) { w.uStride = 3; })},
        {"NV12 rows a pair short", changed(nv12, [](YuvFrameView& w) { w.uStride = 4; })},
        {"negative stride", changed(i420, [](YuvFrameView& w) { w.yStride = -5; })},
        {"unknown layout", changed(i420, [](YuvFrameView& w) { w.layout = static_cast<YuvLayout>(7); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resampler resampler(2, 2);
        std::vector<unsigned char> out(2 * 2 * 3, 0xEE);
        EXPECT_FALSE(resampler.resample(c.view, out.data()));
        EXPECT_EQ(out, std::vector<unsigned char>(2 * 2 * 3, 0xEE));
    }
    // The proper views are read: I420 with its V plane, NV12 without one.
    for (const YuvFrameView& view : {i420, nv12}) {
        Resampler resampler(2, 2);
        std::vector<unsigned char> out(2 * 2 * 3, 0xEE);
        EXPECT_TRUE(resampler.resample(view, out.data()));
        unsigned char pixel[3];
        yuvToRgb(100, view.layout == YuvLayout::i420 ? 90 : 128, view.layout == YuvLayout::i420 ? 200 : 128, false,
                 pixel);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(std::vector<unsigned char>(out.begin() + 3 * k, out.begin() + 3 * k + 3),
                      std::vector<unsigned char>(pixel, pixel + 3));
    }
}

TEST(ResampleYuv, PlanesPlacedInABufferAreCheckedToLieInsideIt) {
    // A 5x3 frame (chroma 3x2) in a 64-byte buffer. Tight I420: Y 0..14, U
    // 15..20, V 21..26; NV12: Y, then UV 15..26.
    constexpr std::size_t size = 64;
    std::vector<unsigned char> buffer(size);
    std::mt19937 random(4);
    for (unsigned char& b : buffer) b = static_cast<unsigned char>(random());
    const YuvPlacement tightI420{0, 5, 15, 3, 21, 3};
    const YuvPlacement tightNv12{0, 5, 15, 6, 0, 0};
    const auto changed = [](YuvPlacement at, auto change) {
        change(at);
        return at;
    };
    struct Case {
        const char* name;
        YuvLayout layout;
        int width, height;
        YuvPlacement at;
        bool fits;
    };
    const Case cases[] = {
        {"tight I420", YuvLayout::i420, 5, 3, tightI420, true},
        {"tight NV12", YuvLayout::nv12, 5, 3, tightNv12, true},
        {"NV12 ignores the V pair", YuvLayout::nv12, 5, 3,
         changed(tightNv12,
                 [](YuvPlacement& a) {
                     a.vOffset = -9;
                     a.vStride = -1;
                 }),
         true},
        {"I420 V plane ending at the buffer's end", YuvLayout::i420, 5, 3,
         changed(tightI420, [](YuvPlacement& a) { a.vOffset = 58; }), true},
        {"I420 V plane one byte past the end", YuvLayout::i420, 5, 3,
         changed(tightI420, [](YuvPlacement& a) { a.vOffset = 59; }), false},
        {"padded Y rows ending at the end", YuvLayout::i420, 5, 3,
         changed(tightI420,
                 [](YuvPlacement& a) {
                     a.yOffset = 21;
                     a.yStride = 19;
                 }),
         true},
        {"padded Y rows one byte past the end", YuvLayout::i420, 5, 3,
         changed(tightI420,
                 [](YuvPlacement& a) {
                     a.yOffset = 22;
                     a.yStride = 19;
                 }),
         false},
        {"NV12 plane one byte past the end", YuvLayout::nv12, 5, 3,
         changed(tightNv12, [](YuvPlacement& a) { a.uOffset = 53; }), false},
        {"U plane before the buffer", YuvLayout::i420, 5, 3,
         changed(tightI420, [](YuvPlacement& a) { a.uOffset = -1; }), false},
        {"Y stride shorter than the width", YuvLayout::i420, 5, 3,
         changed(tightI420, [](YuvPlacement& a) { a.yStride = 4; }), false},
        {"U stride shorter than the chroma width", YuvLayout::i420, 5, 3,
         changed(tightI420, [](YuvPlacement& a) { a.uStride = 2; }), false},
        {"NV12 stride of one chroma plane", YuvLayout::nv12, 5, 3,
         changed(tightNv12, [](YuvPlacement& a) { a.uStride = 3; }), false},
        {"a stride whose rows overflow 32 bits", YuvLayout::i420, 5, 3,
         changed(tightI420, [](YuvPlacement& a) { a.yStride = std::numeric_limits<int>::max(); }), false},
        {"an offset at the largest int", YuvLayout::i420, 5, 3,
         changed(tightI420, [](YuvPlacement& a) { a.vOffset = std::numeric_limits<int>::max(); }), false},
        {"V plane whose odd height's last chroma row is past the end", YuvLayout::i420, 5, 5,
         changed(tightI420, [](YuvPlacement& a) { a.vOffset = 58; }), false},
        {"no width", YuvLayout::i420, 0, 3, tightI420, false},
        {"unknown layout", static_cast<YuvLayout>(7), 5, 3, tightI420, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<YuvFrameView> view =
            yuvViewInBuffer(buffer.data(), size, c.layout, c.width, c.height, true, c.at);
        ASSERT_EQ(view.has_value(), c.fits);
        if (!view) continue;
        // The view reads the planes where they were placed.
        const YuvFrameView direct{buffer.data() + c.at.yOffset,
                                  c.at.yStride,
                                  buffer.data() + c.at.uOffset,
                                  c.at.uStride,
                                  c.layout == YuvLayout::i420 ? buffer.data() + c.at.vOffset : nullptr,
                                  c.at.vStride,
                                  c.width,
                                  c.height,
                                  c.layout,
                                  true};
        Resampler resampler(7, 5);
        std::vector<unsigned char> got(7 * 5 * 3, 0xEE), want(7 * 5 * 3, 0xDD);
        ASSERT_TRUE(resampler.resample(*view, got.data()));
        ASSERT_TRUE(resampler.resample(direct, want.data()));
        EXPECT_EQ(got, want);
    }
    // No buffer at all.
    EXPECT_FALSE(yuvViewInBuffer(nullptr, size, YuvLayout::i420, 5, 3, false, tightI420).has_value());
}

}  // namespace
