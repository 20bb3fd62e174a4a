// The core's border tracer against OpenCV's C contour search, with the
// game's flags (outer borders only, every point), on one player's 320x240
// mask: clean (four large blobs) and speckled (the same with lone pixels and
// small clumps around and inside them). Each iteration copies the mask into
// the working buffer, as the finder does, searches it and reads every point.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <random>
#include <vector>

#include <opencv2/imgproc/imgproc_c.h>
#include <opencv2/imgproc.hpp>

#include "core/ContourTracer.h"

using namespace camduel::core;

namespace {

cv::Mat gameMask(bool speckled) {
    cv::Mat m = cv::Mat::zeros(240, 320, CV_8UC1);
    const cv::Scalar on(255);
    auto fill = [&](const std::vector<cv::Point>& corners) {
        cv::fillPoly(m, std::vector<std::vector<cv::Point>>{corners}, on);
    };
    // A spiky star and a wavy disc (outlines of several hundred points), a
    // comb and a plain ellipse.
    std::vector<cv::Point> star, wavy;
    for (int i = 0; i < 44; ++i) {
        const double r = (i % 2) ? 14.0 : 54.0, a = M_PI * i / 22;
        star.emplace_back(60 + int(r * std::cos(a)), 60 + int(r * std::sin(a)));
    }
    for (int i = 0; i < 720; ++i) {
        const double a = 2 * M_PI * i / 720, r = 40 + 12 * std::sin(13 * a);
        wavy.emplace_back(70 + int(r * std::cos(a)), 180 + int(r * std::sin(a)));
    }
    fill(star);
    fill(wavy);
    cv::rectangle(m, cv::Rect(140, 20, 99, 12), on, cv::FILLED);
    for (int t = 0; t < 9; ++t) cv::rectangle(m, cv::Rect(143 + 11 * t, 32, 5, 26), on, cv::FILLED);
    cv::ellipse(m, cv::Point(250, 170), cv::Size(45, 30), 20, 0, 360, on, cv::FILLED);
    if (speckled) {
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> x(0, 318), y(0, 238);
        for (int i = 0; i < 600; ++i) {
            const cv::Point p(x(rng), y(rng));
            const uchar value = m.at<uchar>(p) ? 0 : 255;  // inside a blob a speck is a hole
            cv::rectangle(m, cv::Rect(p, cv::Size(1 + i % 2, 1 + i % 3 / 2)), cv::Scalar(value), cv::FILLED);
        }
    }
    return m;
}

void describe(benchmark::State& state, long contours, long points) {
    state.counters["contours"] = static_cast<double>(contours);
    state.counters["points"] = static_cast<double>(points);
}

// One search as the finder makes it: the mask copied into the working
// buffer, traced, every point read. Returns a sum of the points' coordinates.
long searchWithTracer(const cv::Mat& mask, cv::Mat& work, ContourTracer& tracer, long& contours, long& points) {
    mask.copyTo(work);
    tracer.trace(MaskView{work.data, work.cols, work.rows, static_cast<std::ptrdiff_t>(work.step)},
                 BorderSelection::outerOnly, ChainPoints::every);
    long sum = 0;
    points = 0;
    for (std::size_t i = 0; i < tracer.contourCount(); ++i) {
        for (const ContourPoint& p : tracer.contour(i)) sum += p.x + p.y;
        points += static_cast<long>(tracer.contour(i).size());
    }
    contours = static_cast<long>(tracer.contourCount());
    return sum;
}

long searchWithOpenCv(const cv::Mat& mask, cv::Mat& work, CvMemStorage* storage, long& contours, long& points) {
    mask.copyTo(work);
    cvClearMemStorage(storage);
    CvMat header = cvMat(work);
    CvSeq* first = nullptr;
    cvFindContours(&header, storage, &first, sizeof(CvContour), CV_RETR_EXTERNAL, CV_CHAIN_APPROX_NONE, cvPoint(0, 0));
    long sum = 0;
    contours = 0;
    points = 0;
    for (CvSeq* c = first; c != nullptr; c = c->h_next) {
        CvSeqReader reader;
        cvStartReadSeq(c, &reader);
        for (int i = 0; i < c->total; ++i) {
            CvPoint p;
            CV_READ_SEQ_ELEM(p, reader);
            sum += p.x + p.y;
        }
        ++contours;
        points += c->total;
    }
    return sum;
}

void BM_Tracer(benchmark::State& state, bool speckled) {
    const cv::Mat mask = gameMask(speckled);
    cv::Mat work = mask.clone();
    ContourTracer tracer;
    long contours = 0, points = 0;
    for (auto _ : state) benchmark::DoNotOptimize(searchWithTracer(mask, work, tracer, contours, points));
    describe(state, contours, points);
}
BENCHMARK_CAPTURE(BM_Tracer, clean, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Tracer, speckled, true)->Unit(benchmark::kMicrosecond);

void BM_OpenCvSearch(benchmark::State& state, bool speckled) {
    const cv::Mat mask = gameMask(speckled);
    cv::Mat work = mask.clone();
    CvMemStorage* storage = cvCreateMemStorage(0);
    long contours = 0, points = 0;
    for (auto _ : state) benchmark::DoNotOptimize(searchWithOpenCv(mask, work, storage, contours, points));
    cvReleaseMemStorage(&storage);
    describe(state, contours, points);
}
BENCHMARK_CAPTURE(BM_OpenCvSearch, clean, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenCvSearch, speckled, true)->Unit(benchmark::kMicrosecond);

// This thread's CPU time: the machine is shared, and time spent waiting for
// a core is not the code's.
std::chrono::nanoseconds threadCpuTime() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// Both searches in the same loop, alternating, so drift in the machine hits
// both alike; each timed by the thread's CPU time.
void BM_TracerOverOpenCv(benchmark::State& state, bool speckled) {
    const cv::Mat mask = gameMask(speckled);
    cv::Mat work = mask.clone();
    ContourTracer tracer;
    CvMemStorage* storage = cvCreateMemStorage(0);
    long contours = 0, points = 0;
    std::chrono::nanoseconds tracerTime{}, openCvTime{};
    for (auto _ : state) {
        const auto t0 = threadCpuTime();
        benchmark::DoNotOptimize(searchWithTracer(mask, work, tracer, contours, points));
        const auto t1 = threadCpuTime();
        benchmark::DoNotOptimize(searchWithOpenCv(mask, work, storage, contours, points));
        const auto t2 = threadCpuTime();
        tracerTime += t1 - t0;
        openCvTime += t2 - t1;
    }
    cvReleaseMemStorage(&storage);
    const double n = static_cast<double>(state.iterations());
    auto us = [n](std::chrono::nanoseconds t) { return std::chrono::duration<double, std::micro>(t).count() / n; };
    state.counters["tracer_us"] = us(tracerTime);
    state.counters["opencv_us"] = us(openCvTime);
    state.counters["opencv_over_tracer"] = us(openCvTime) / us(tracerTime);
    describe(state, contours, points);
}
BENCHMARK_CAPTURE(BM_TracerOverOpenCv, clean, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TracerOverOpenCv, speckled, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
