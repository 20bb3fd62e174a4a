// findBlobs on a busy 320x240 mask against the bare OpenCV calls that make
// the same records and against the search as first written, and a check that
// repeated searches allocate nothing (they keep their buffers).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "core/BlobFinder.h"
#include "reference/ReferenceFinder.h"
#include "tests/lib/AllocationCounter.h"
#include "vision/ContourFinder.h"

using namespace camduel::framework;
using namespace camduel::vision;

using camduel::testing::allocationsSoFar;

namespace {

// Four many-pointed stars (outlines of 500+ points), eight plain shapes and a
// sprinkle of specks below the area bound.
GrayscaleImage& busyMask() {
    static GrayscaleImage mask;
    if (mask.isAllocated()) return mask;
    mask.allocate(320, 240);
    cv::Mat& m = mask.getCvImage();
    const cv::Point centres[4] = {{60, 60}, {180, 60}, {60, 175}, {180, 175}};
    for (const cv::Point& c : centres) {
        std::vector<cv::Point> star;
        const int spikes = 14;
        for (int i = 0; i < 2 * spikes; ++i) {
            const double r = (i % 2 == 0) ? 52.0 : 18.0;
            const double a = M_PI * i / spikes;
            star.emplace_back(c.x + static_cast<int>(std::lround(r * std::cos(a))),
                              c.y + static_cast<int>(std::lround(r * std::sin(a))));
        }
        cv::fillPoly(m, std::vector<std::vector<cv::Point>>{star}, cv::Scalar(255));
    }
    for (int i = 0; i < 4; ++i) {
        cv::rectangle(m, cv::Rect(250, 10 + 55 * i, 20 + 4 * i, 40), cv::Scalar(255), cv::FILLED);
        cv::circle(m, cv::Point(295, 30 + 55 * i), 10 + 2 * i, cv::Scalar(255), cv::FILLED);
    }
    for (int i = 0; i < 30; ++i) m.at<uchar>(5 + 7 * i % 230, 3 + 11 * i % 240) = 255;
    return mask;
}

// The same records made straight from OpenCV, without the finder around them.
int bareSearch(const cv::Mat& mask, std::vector<Blob>& out) {
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    std::vector<std::pair<float, int>> kept;
    for (size_t i = 0; i < contours.size(); ++i) {
        const float area = std::fabs(static_cast<float>(cv::contourArea(contours[i], true)));
        if (20.0f < area && area < 27200.0f) kept.emplace_back(area, static_cast<int>(i));
    }
    // Equal areas in the search's order, as the finder orders them.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    out.clear();
    for (size_t i = 0; i < std::min<size_t>(10, kept.size()); ++i) {
        const std::vector<cv::Point>& c = contours[kept[i].second];
        Blob b;
        const float signedArea = static_cast<float>(cv::contourArea(c, true));
        b.area = std::fabs(signedArea);
        b.isHole = signedArea > 0.0f;
        b.perimeter = static_cast<float>(cv::arcLength(c, true));
        const cv::Rect r = cv::boundingRect(c);
        b.boundingRect = Rectangle{float(r.x), float(r.y), float(r.width), float(r.height)};
        const cv::Moments mo = cv::moments(c, false);
        b.centroid = Point{float(mo.m10 / mo.m00), float(mo.m01 / mo.m00), 0.0f};
        b.points.reserve(c.size());
        for (const cv::Point& p : c) b.points.push_back(Point{float(p.x), float(p.y), 0.0f});
        b.pointCount = static_cast<int>(b.points.size());
        out.push_back(std::move(b));
    }
    return static_cast<int>(out.size());
}

void describe(benchmark::State& state, const std::vector<Blob>& blobs) {
    int points = 0, longOutlines = 0;
    for (const Blob& b : blobs) {
        points += b.pointCount;
        longOutlines += b.pointCount >= 500;
    }
    state.counters["blobs"] = static_cast<double>(blobs.size());
    state.counters["points"] = points;
    state.counters["outlines_500plus"] = longOutlines;
}

void BM_FindBlobs(benchmark::State& state) {
    const GrayscaleImage& mask = busyMask();
    ContourFinder finder;
    finder.findBlobs(mask, 20, 27200, 10, false, false);  // warms the buffers
    long allocations = 0;
    for (auto _ : state) {
        const long before = allocationsSoFar();
        benchmark::DoNotOptimize(finder.findBlobs(mask, 20, 27200, 10, false, false));
        allocations += allocationsSoFar() - before;
    }
    // Warm searches of one size should make none.
    state.counters["allocations_per_search"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    describe(state, finder.blobs);
}
BENCHMARK(BM_FindBlobs)->Unit(benchmark::kMicrosecond);

// The core's finder on the mask's pixels directly, without the desktop's
// wrapper around it.
void BM_CoreBlobFinder(benchmark::State& state) {
    const cv::Mat& mask = busyMask().getCvImage();
    const camduel::core::ConstMaskView view{mask.data, mask.cols, mask.rows, static_cast<std::ptrdiff_t>(mask.step)};
    camduel::core::BlobFinder finder;
    for (auto _ : state) {
        benchmark::DoNotOptimize(finder.findBlobs(view, 20, 27200, 10, false, false));
    }
    describe(state, finder.blobs);
}
BENCHMARK(BM_CoreBlobFinder)->Unit(benchmark::kMicrosecond);

void BM_BareOpenCv(benchmark::State& state) {
    const cv::Mat& mask = busyMask().getCvImage();
    std::vector<Blob> blobs;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bareSearch(mask, blobs));
    }
    describe(state, blobs);
}
BENCHMARK(BM_BareOpenCv)->Unit(benchmark::kMicrosecond);

// The search as first written (the reference the finder must equal).
void BM_FindBlobsReference(benchmark::State& state) {
    const GrayscaleImage& mask = busyMask();
    std::vector<Blob> blobs;
    for (auto _ : state) {
        blobs = camduel::reference::findBlobs(mask, 20, 27200, 10, false, false);
        benchmark::DoNotOptimize(blobs.data());
    }
    describe(state, blobs);
}
BENCHMARK(BM_FindBlobsReference)->Unit(benchmark::kMicrosecond);

// This thread's CPU time: the machine is shared, and time spent waiting for
// a core is not the code's.
std::chrono::nanoseconds threadCpuTime() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// The finder, the bare calls and the original search in the same loop,
// alternating, so drift in the machine hits all three; each timed by the
// thread's CPU time.
void BM_FinderOverBare(benchmark::State& state) {
    const GrayscaleImage& mask = busyMask();
    ContourFinder finder;
    std::vector<Blob> blobs, reference;
    std::chrono::nanoseconds finderTime{}, bareTime{}, referenceTime{};
    for (auto _ : state) {
        const auto t0 = threadCpuTime();
        benchmark::DoNotOptimize(finder.findBlobs(mask, 20, 27200, 10, false, false));
        const auto t1 = threadCpuTime();
        benchmark::DoNotOptimize(bareSearch(mask.getCvImage(), blobs));
        const auto t2 = threadCpuTime();
        reference = camduel::reference::findBlobs(mask, 20, 27200, 10, false, false);
        benchmark::DoNotOptimize(reference.data());
        const auto t3 = threadCpuTime();
        finderTime += t1 - t0;
        bareTime += t2 - t1;
        referenceTime += t3 - t2;
    }
    const double n = static_cast<double>(state.iterations());
    auto us = [n](std::chrono::nanoseconds t) { return std::chrono::duration<double, std::micro>(t).count() / n; };
    state.counters["finder_us"] = us(finderTime);
    state.counters["bare_us"] = us(bareTime);
    state.counters["reference_us"] = us(referenceTime);
    state.counters["ratio"] = us(finderTime) / us(bareTime);
    state.counters["reference_ratio"] = us(referenceTime) / us(bareTime);
}
BENCHMARK(BM_FinderOverBare)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
