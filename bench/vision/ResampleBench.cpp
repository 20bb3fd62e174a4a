// The core's resampler on a 1280x720 camera frame into the 320x240 frame:
// an RGBA frame (the browser's conversion already paid) against the camera's
// own I420 and NV12, where only the pixels read are converted.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/Resample.h"

using namespace camduel::core;

namespace {

constexpr int width = 1280;
constexpr int height = 720;
constexpr int chromaWidth = width / 2;
constexpr int chromaHeight = height / 2;

// Bytes that vary, so no conversion is the same for every pixel.
std::vector<unsigned char> patternedBytes(std::size_t size) {
    std::vector<unsigned char> bytes(size);
    std::uint32_t state = 1;
    for (unsigned char& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

template <class View>
void runResample(benchmark::State& state, const View& view) {
    Resampler resampler(320, 240);
    std::vector<unsigned char> out(320 * 240 * 3);
    for (auto _ : state) {
        const bool read = resampler.resample(view, out.data());
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_ResampleRgba(benchmark::State& state) {
    const std::vector<unsigned char> frame = patternedBytes(std::size_t{width} * height * 4);
    runResample(state, FrameView{frame.data(), width, height, width * 4, PixelFormat::rgba});
}

void BM_ResampleI420(benchmark::State& state) {
    const std::vector<unsigned char> frame =
        patternedBytes(std::size_t{width} * height + 2 * std::size_t{chromaWidth} * chromaHeight);
    const unsigned char* u = frame.data() + width * height;
    runResample(state, YuvFrameView{frame.data(), width, u, chromaWidth, u + chromaWidth * chromaHeight, chromaWidth,
                                    width, height, YuvLayout::i420, false});
}

void BM_ResampleNv12(benchmark::State& state) {
    const std::vector<unsigned char> frame =
        patternedBytes(std::size_t{width} * height + 2 * std::size_t{chromaWidth} * chromaHeight);
    runResample(state, YuvFrameView{frame.data(), width, frame.data() + width * height, width, nullptr, 0, width,
                                    height, YuvLayout::nv12, false});
}

}  // namespace

BENCHMARK(BM_ResampleRgba);
BENCHMARK(BM_ResampleI420);
BENCHMARK(BM_ResampleNv12);

BENCHMARK_MAIN();
