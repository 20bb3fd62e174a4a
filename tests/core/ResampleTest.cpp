// The core's resampler against the frame conversion as first written (and the
// camera grabber's frame converter, which now resamples with the core): the same
// 320x240 RGB bytes for sources of many sizes (smaller, larger, odd, one
// pixel, far wider than tall) in every pixel layout, with and without padded
// rows, from one resampler fed changing frames, and nothing written for a
// view it cannot read.

#include <cstring>
#include <iterator>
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

}  // namespace
