// The frame converter on its own: small frames whose pixels name their own
// coordinates, so every output pixel shows which source pixel it sampled.

#include <vector>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "platform/FrameConverter.h"

using namespace camduel::platform;
using namespace camduel::platform::detail;

namespace {

constexpr unsigned char kRed = 77;

// Source pixel (x, y) as BGR(A): B = x, G = y, R = kRed; grey: 16 * x + y.
cv::Mat coordinateFrame(int width, int height, int channels) {
    cv::Mat m(height, width, CV_8UC(channels));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = m.ptr<unsigned char>(y) + x * channels;
            if (channels == 1) {
                p[0] = static_cast<unsigned char>(16 * x + y);
            } else {
                p[0] = static_cast<unsigned char>(x);
                p[1] = static_cast<unsigned char>(y);
                p[2] = kRed;
                if (channels == 4) p[3] = 200;
            }
        }
    return m;
}

struct Sampling {
    const char* name;
    int width, height, channels;  // of the source
    std::vector<int> columns;     // source column of each output column
    std::vector<int> rows;        // source row of each output row
};

// Converts one coordinate frame and checks every output pixel.
void expectSampled(FrameConverter& converter, const Sampling& s) {
    SCOPED_TRACE(s.name);
    const int outW = static_cast<int>(s.columns.size());
    const int outH = static_cast<int>(s.rows.size());
    std::vector<unsigned char> out(static_cast<size_t>(outW) * outH * 3, 0xEE);
    ASSERT_TRUE(converter.convert(coordinateFrame(s.width, s.height, s.channels), out.data()));
    for (int j = 0; j < outH; ++j)
        for (int i = 0; i < outW; ++i) {
            const unsigned char* p = &out[3 * (outW * j + i)];
            const int x = s.columns[i], y = s.rows[j];
            const std::vector<int> expected =
                s.channels == 1 ? std::vector<int>(3, 16 * x + y) : std::vector<int>{kRed, y, x};
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), expected) << "output (" << i << ", " << j << ")";
        }
}

TEST(FrameConverter, SamplesTheNearestSourcePixelAsRgb) {
    const Sampling cases[] = {
        // Column floor(i * W / outW), row floor(j * H / outH).
        {"5x7 BGR shrunk to 3x4", 5, 7, 3, {0, 1, 3}, {0, 1, 3, 5}},
        {"2x3 grey enlarged to 5x4", 2, 3, 1, {0, 0, 0, 1, 1}, {0, 0, 1, 2}},
        {"7x5 BGRA, same size, alpha dropped", 7, 5, 4, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4}},
        {"9x1 BGR, a single row, to 4x3", 9, 1, 3, {0, 2, 4, 6}, {0, 0, 0}},
    };
    for (const Sampling& c : cases) {
        FrameConverter converter(static_cast<int>(c.columns.size()), static_cast<int>(c.rows.size()));
        expectSampled(converter, c);
    }
}

TEST(FrameConverter, OneConverterFollowsChangesOfSourceSizeAndLayout) {
    // The same 3x2 converter, fed frames of changing shape in turn.
    const Sampling sequence[] = {
        {"5x7 BGR", 5, 7, 3, {0, 1, 3}, {0, 3}},
        {"then 2x3 BGR", 2, 3, 3, {0, 0, 1}, {0, 1}},
        {"then 2x3 grey", 2, 3, 1, {0, 0, 1}, {0, 1}},
        {"then 5x7 BGRA again", 5, 7, 4, {0, 1, 3}, {0, 3}},
    };
    FrameConverter converter(3, 2);
    for (const Sampling& s : sequence) expectSampled(converter, s);
}

TEST(FrameConverter, RefusesFramesItCannotReadAndLeavesTheOutputAlone) {
    struct Case {
        const char* name;
        cv::Mat frame;
    };
    const Case cases[] = {
        {"empty", cv::Mat()},
        {"16-bit BGR", cv::Mat(4, 4, CV_16UC3, cv::Scalar(1, 2, 3))},
        {"two channels", cv::Mat(4, 4, CV_8UC2, cv::Scalar(1, 2))},
        {"float grey", cv::Mat(4, 4, CV_32FC1, cv::Scalar(0.5))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameConverter converter(2, 2);
        std::vector<unsigned char> out(2 * 2 * 3, 0xEE);
        EXPECT_FALSE(converter.convert(c.frame, out.data()));
        EXPECT_EQ(out, std::vector<unsigned char>(2 * 2 * 3, 0xEE));
    }
}

}  // namespace
