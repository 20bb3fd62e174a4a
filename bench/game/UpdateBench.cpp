// Cost of one game update on a busy frame against the bare OpenCV work for the
// same frame (two colour-range masks and two contour searches), and the
// outline smoothing's cost per point as outlines grow.

#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include <opencv2/imgproc.hpp>

#include "platform/FrameSource.h"
#include "src/DuelApp.h"
#include "src/RuleSegmentation.h"

using namespace camduel::frame;
using namespace camduel::platform;
using namespace camduel::vision;
using namespace camduel;

namespace {

// A busy camera picture: each player holds a spiky star, a wavy blob and a
// comb, with outlines of several hundred to a couple of thousand points, plus
// a spray of speckles the area filter drops.
cv::Mat busyFrameRgb() {
    cv::Mat rgb(240, 320, CV_8UC3, cv::Scalar(90, 140, 90));
    const cv::Scalar red(210, 40, 0), blue(20, 60, 210);
    auto fill = [&](const std::vector<cv::Point>& corners, const cv::Scalar& c) {
        cv::fillPoly(rgb, std::vector<std::vector<cv::Point>>{corners}, c);
    };
    auto star = [&](cv::Point centre, double inner, double outer, int spikes, const cv::Scalar& c) {
        std::vector<cv::Point> corners;
        for (int i = 0; i < 2 * spikes; ++i) {
            const double r = (i % 2) ? inner : outer;
            const double a = M_PI * i / spikes;
            corners.emplace_back(centre.x + int(r * std::cos(a)), centre.y + int(r * std::sin(a)));
        }
        fill(corners, c);
    };
    auto wavy = [&](cv::Point centre, double radius, double wave, int waves, const cv::Scalar& c) {
        std::vector<cv::Point> corners;
        for (int i = 0; i < 720; ++i) {
            const double a = 2 * M_PI * i / 720;
            const double r = radius + wave * std::sin(waves * a);
            corners.emplace_back(centre.x + int(r * std::cos(a)), centre.y + int(r * std::sin(a)));
        }
        fill(corners, c);
    };
    auto comb = [&](cv::Point topLeft, int teeth, int direction, const cv::Scalar& c) {
        // A 12-pixel spine with teeth 5 wide and 26 long, 11 apart.
        const int width = teeth * 11;
        cv::rectangle(rgb, cv::Rect(topLeft.x, topLeft.y, width, 12), c, cv::FILLED);
        for (int t = 0; t < teeth; ++t) {
            const int y = direction > 0 ? topLeft.y + 12 : topLeft.y - 26;
            cv::rectangle(rgb, cv::Rect(topLeft.x + 3 + 11 * t, y, 5, 26), c, cv::FILLED);
        }
    };
    star({55, 60}, 14, 54, 22, red);
    wavy({58, 180}, 40, 12, 13, red);
    comb({112, 6}, 9, +1, red);
    star({262, 180}, 14, 54, 24, blue);
    wavy({262, 60}, 42, 10, 15, blue);
    comb({112, 222}, 9, -1, blue);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(115, 205), y(70, 170);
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
    size_t shortest = SIZE_MAX, longest = 0;
    for (const ContourFinder* f : {&app.redFinder, &app.blueFinder}) {
        for (const Blob& b : f->blobs) shortest = std::min(shortest, b.points.size()), longest = std::max(longest, b.points.size());
    }
    state.counters["shortestOutline"] = double(shortest);
    state.counters["longestOutline"] = double(longest);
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

// The stages of one update on the same frame, each on its own, to show where
// the time of an update goes.
struct StagedGame {
    DuelApp app;
    std::vector<unsigned char> frame;
    std::vector<Blob> freshRed, freshBlue;

    StagedGame() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        cv::Mat rgb = busyFrameRgb();
        frame.assign(rgb.data, rgb.data + rgb.total() * 3);
        app.grabber.setFrameSource(std::make_unique<RepeatingSource>(cv::Mat()));
        app.maskColorImg.allocate(320, 240);
        app.redGrayImg.allocate(320, 240);
        app.blueGrayImg.allocate(320, 240);
        app.redMaskPixels.reset(new unsigned char[DuelApp::maskBytes]);
        app.blueMaskPixels.reset(new unsigned char[DuelApp::maskBytes]);
        greyImages();
        app.blueFinder.findBlobs(app.blueGrayImg, 20, 27200, 10, false, false);
        app.redFinder.findBlobs(app.redGrayImg, 20, 27200, 10, false, false);
        freshRed = app.redFinder.blobs;
        freshBlue = app.blueFinder.blobs;
    }
    void greyImages() {
        app.segmentFrame(frame.data());
        app.maskColorImg.setFromPixels(app.redMaskPixels.get(), 320, 240);
        app.redGrayImg = app.maskColorImg;
        app.maskColorImg.setFromPixels(app.blueMaskPixels.get(), 320, 240);
        app.blueGrayImg = app.maskColorImg;
    }
};

void BM_StageSegmentation(benchmark::State& state) {
    StagedGame game;
    for (auto _ : state) {
        game.app.segmentFrame(game.frame.data());
        benchmark::DoNotOptimize(game.app.redMaskPixels.get());
    }
}
BENCHMARK(BM_StageSegmentation)->Unit(benchmark::kMicrosecond);

// The one-pass segmentation with each vector variant the CPU runs forced:
// both grey images alone (arg 0) and with both three-byte masks too (arg 1).
void BM_SegmentationVariant(benchmark::State& state, int64_t variant) {
    using namespace camduel::rule_segmentation;
    StagedGame game;
    const colour_rule::ColourRule redRule(colour_rule::redBase, game.app.redAdj);
    const colour_rule::ColourRule blueRule(colour_rule::blueBase, game.app.bluAdj);
    const ChannelRanges red = rangesOf(redRule), blue = rangesOf(blueRule);
    Outputs out{game.app.redGrayImg.getPixels(), game.app.blueGrayImg.getPixels(), nullptr, nullptr};
    if (state.range(0) == 1) {
        out.redRgb = game.app.redMaskPixels.get();
        out.blueRgb = game.app.blueMaskPixels.get();
    }
    forceVariant(variant);
    for (auto _ : state) {
        segment(game.frame.data(), 320 * 240, red, blue, out);
        benchmark::DoNotOptimize(out.redGrey);
    }
    forceVariant(0);
}

const bool variantsRegistered = [] {
    for (int64_t v : camduel::rule_segmentation::runnableVariants()) {
        benchmark::RegisterBenchmark((std::string("BM_SegmentationVariant/") + camduel::rule_segmentation::variantName(v)).c_str(),
                                     BM_SegmentationVariant, v)
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

// The former route from masks to grey images (colour image copy and grey
// conversion), which the one-pass segmentation replaces; kept for comparison.
void BM_StageGreyImages(benchmark::State& state) {
    StagedGame game;
    for (auto _ : state) {
        game.app.maskColorImg.setFromPixels(game.app.redMaskPixels.get(), 320, 240);
        game.app.redGrayImg = game.app.maskColorImg;
        game.app.maskColorImg.setFromPixels(game.app.blueMaskPixels.get(), 320, 240);
        game.app.blueGrayImg = game.app.maskColorImg;
    }
}
BENCHMARK(BM_StageGreyImages)->Unit(benchmark::kMicrosecond);

void BM_StageFindBlobs(benchmark::State& state) {
    StagedGame game;
    for (auto _ : state) {
        game.app.blueFinder.findBlobs(game.app.blueGrayImg, 20, 27200, 10, false, false);
        game.app.redFinder.findBlobs(game.app.redGrayImg, 20, 27200, 10, false, false);
    }
}
BENCHMARK(BM_StageFindBlobs)->Unit(benchmark::kMicrosecond);

void BM_StageFindAim(benchmark::State& state) {
    StagedGame game;
    size_t points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.app.redFinder.blobs = game.freshRed;
        game.app.blueFinder.blobs = game.freshBlue;
        state.ResumeTiming();
        game.app.findAim(game.app.blueFinder, game.app.blueAim);
        game.app.findAim(game.app.redFinder, game.app.redAim);
    }
    for (const Blob& b : game.freshRed) points += b.points.size();
    for (const Blob& b : game.freshBlue) points += b.points.size();
    state.counters["outlinePoints"] = double(points);
    state.counters["timePerPoint"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StageFindAim)->Unit(benchmark::kMicrosecond);

// findAim on one player's blobs of n outline points in all (four closed
// rings of n/4 whole-pixel points on a wavy curve); the time per point should
// stay flat as n grows.
void BM_FindAimPerPoint(benchmark::State& state) {
    const int n = int(state.range(0));
    auto ring = [](int count, int cx, int cy) {
        std::vector<Point> p;
        p.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            const double a = 2 * M_PI * i / count;
            const double r = 60 + 8 * std::sin(9 * a);
            p.push_back(Point{float(cx + std::lround(r * std::cos(a))), float(cy + std::lround(r * std::sin(a))), 0.0f});
        }
        return p;
    };
    std::vector<Blob> fresh(4);
    for (int b = 0; b < 4; ++b) {
        fresh[size_t(b)].points = ring(n / 4, 80 + 40 * b, 120);
        fresh[size_t(b)].pointCount = n / 4;
    }
    DuelApp app;
    for (auto _ : state) {
        state.PauseTiming();
        app.redFinder.blobs = fresh;
        state.ResumeTiming();
        app.findAim(app.redFinder, app.redAim);
        benchmark::DoNotOptimize(app.redAim);
    }
    state.counters["outlinePoints"] = double(n);
    state.counters["timePerPoint"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindAimPerPoint)->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->Unit(benchmark::kMicrosecond);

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
    state.counters["timePerPoint"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SmoothOutline)->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
