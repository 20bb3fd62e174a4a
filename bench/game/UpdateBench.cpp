// Cost of one game update on a busy frame against the bare OpenCV work for the
// same frame (two colour-range masks and two contour searches), and the
// outline smoothing's cost per point as outlines grow.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include <opencv2/imgproc.hpp>

#include "platform/FrameSource.h"
#include "src/DuelApp.h"

namespace {

// A busy camera picture: each player holds a spiky star, a wavy ring-like
// blob, a disc and an ellipse, plus a spray of speckles the area filter drops.
cv::Mat busyFrameRgb() {
    cv::Mat rgb(240, 320, CV_8UC3, cv::Scalar(90, 140, 90));
    const cv::Scalar red(210, 40, 0), blue(20, 60, 210);
    auto star = [&](cv::Point centre, double inner, double outer, int spikes, const cv::Scalar& c) {
        std::vector<cv::Point> corners;
        for (int i = 0; i < 2 * spikes; ++i) {
            const double r = (i % 2) ? inner : outer;
            const double a = M_PI * i / spikes;
            corners.emplace_back(centre.x + int(r * std::cos(a)), centre.y + int(r * std::sin(a)));
        }
        cv::fillPoly(rgb, std::vector<std::vector<cv::Point>>{corners}, c);
    };
    auto wavy = [&](cv::Point centre, double radius, double wave, int waves, const cv::Scalar& c) {
        std::vector<cv::Point> corners;
        for (int i = 0; i < 720; ++i) {
            const double a = 2 * M_PI * i / 720;
            const double r = radius + wave * std::sin(waves * a);
            corners.emplace_back(centre.x + int(r * std::cos(a)), centre.y + int(r * std::sin(a)));
        }
        cv::fillPoly(rgb, std::vector<std::vector<cv::Point>>{corners}, c);
    };
    star({60, 60}, 18, 52, 14, red);
    wavy({60, 175}, 40, 12, 11, red);
    cv::circle(rgb, {135, 120}, 30, red, cv::FILLED);
    cv::ellipse(rgb, {130, 40}, {22, 34}, 20, 0, 360, red, cv::FILLED);
    star({260, 60}, 20, 50, 16, blue);
    wavy({255, 175}, 42, 10, 13, blue);
    cv::circle(rgb, {190, 120}, 28, blue, cv::FILLED);
    cv::ellipse(rgb, {195, 200}, {30, 20}, -30, 0, 360, blue, cv::FILLED);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, 319), y(0, 239);
    for (int i = 0; i < 150; ++i) {
        const cv::Scalar& c = (i % 2) ? red : blue;
        cv::rectangle(rgb, cv::Rect(x(rng), y(rng), 2, 2), c, cv::FILLED);
    }
    return rgb;
}

class RepeatingSource : public FrameSource {
public:
    explicit RepeatingSource(cv::Mat bgr) : frame(std::move(bgr)) {}
    bool open(int, int) override { return true; }
    bool read(cv::Mat& out) override {
        frame.copyTo(out);
        return true;
    }
    void close() override {}

private:
    cv::Mat frame;
};

void BM_DuelAppUpdate(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    cv::Mat bgr;
    cv::cvtColor(busyFrameRgb(), bgr, cv::COLOR_RGB2BGR);
    DuelApp app;
    app.grabber.setFrameSource(std::make_unique<RepeatingSource>(bgr));
    app.grabber.setLockstep(true);
    app.setup();
    if (!app.grabber.isOpen()) {
        state.SkipWithError("grabber did not open");
        return;
    }
    size_t outlinePoints = 0, blobs = 0;
    for (auto _ : state) {
        // The hand-over from the capture thread is the camera's time, not
        // the game's: only the update itself is measured.
        state.PauseTiming();
        app.grabber.waitForFrame(1000);
        state.ResumeTiming();
        app.update();
        state.PauseTiming();
        outlinePoints = blobs = 0;
        for (const ContourFinder* f : {&app.redFinder, &app.blueFinder}) {
            for (const Blob& b : f->blobs) outlinePoints += b.points.size(), ++blobs;
        }
        state.ResumeTiming();
    }
    state.counters["blobs"] = double(blobs);
    state.counters["outlinePoints"] = double(outlinePoints);
}
BENCHMARK(BM_DuelAppUpdate)->Unit(benchmark::kMicrosecond);

// What OpenCV alone needs for the same frame: both colour boxes and both
// contour searches with every chain point.
void BM_BareOpenCvSameFrame(benchmark::State& state) {
    const cv::Mat rgb = busyFrameRgb();
    cv::Mat redMask, blueMask;
    std::vector<std::vector<cv::Point>> redContours, blueContours;
    size_t outlinePoints = 0;
    for (auto _ : state) {
        cv::inRange(rgb, cv::Scalar(71, 0, 0), cv::Scalar(255, 104, 9), redMask);
        cv::inRange(rgb, cv::Scalar(0, 0, 56), cv::Scalar(44, 134, 255), blueMask);
        cv::findContours(blueMask, blueContours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        cv::findContours(redMask, redContours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        benchmark::DoNotOptimize(redContours.data());
        benchmark::DoNotOptimize(blueContours.data());
    }
    for (const auto& c : redContours) outlinePoints += c.size();
    for (const auto& c : blueContours) outlinePoints += c.size();
    state.counters["contourPoints"] = double(outlinePoints);
}
BENCHMARK(BM_BareOpenCvSameFrame)->Unit(benchmark::kMicrosecond);

// Smoothing one closed 8-connected outline of n whole-pixel points; the time
// per point should not grow with n.
void BM_SmoothOutline(benchmark::State& state) {
    const int n = int(state.range(0));
    std::vector<Point> points(n), smoothed;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> step(-1, 1);
    int x = 160, y = 120;
    for (Point& p : points) {
        x = std::clamp(x + step(rng), 0, 319);
        y = std::clamp(y + step(rng), 0, 239);
        p = {float(x), float(y), 0.0f};
    }
    for (auto _ : state) {
        DuelApp::smoothOutline(points, smoothed);
        benchmark::DoNotOptimize(smoothed.data());
    }
    state.counters["nsPerPoint"] = benchmark::Counter(double(n) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_SmoothOutline)->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
