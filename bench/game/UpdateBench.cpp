// Cost of one game update on a busy frame against the bare OpenCV work for the
// same frame (two colour-range masks and two contour searches) and against
// the update as first written (the literal steps), each stage on its own and
// side by side in one loop with the ratios (on the busy frame and on a
// speckled copy of it), and the aim's and the smoothing's cost per point as
// outlines grow.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

#include <opencv2/imgproc.hpp>

#include "bench/game/BusyFrames.h"
#include "camduel/DuelApp.h"
#include "core/Aim.h"
#include "core/DuelGame.h"
#include "core/RuleSegmentation.h"
#include "framework/DrawState.h"
#include "platform/FrameSource.h"
#include "platform/Images.h"
#include "reference/LiteralSteps.h"
#include "reference/ReferenceFinder.h"

using namespace camduel::framework;
using namespace camduel::platform;
using namespace camduel;
using camduel::bench::busyFrameRgb;
using camduel::bench::speckledFrameRgb;
using camduel::core::Blob;
using camduel::core::Point;

namespace {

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
        for (const std::vector<Blob>* kept : {&app.game.redBlobs, &app.game.blueBlobs}) {
            for (const Blob& b : *kept) outlinePoints += b.points.size(), ++blobs;
        }
        state.ResumeTiming();
    }
    state.counters["blobs"] = double(blobs);
    size_t shortest = SIZE_MAX, longest = 0;
    for (const std::vector<Blob>* kept : {&app.game.redBlobs, &app.game.blueBlobs}) {
        for (const Blob& b : *kept) {
            shortest = std::min(shortest, b.points.size());
            longest = std::max(longest, b.points.size());
        }
    }
    state.counters["shortestOutline"] = double(shortest);
    state.counters["longestOutline"] = double(longest);
    state.counters["outlinePoints"] = double(outlinePoints);
}
BENCHMARK(BM_DuelAppUpdate)->Unit(benchmark::kMicrosecond);

// The aim as first written: short outlines dropped in order, 101 in-order
// additions per smoothed point, float(std::atan2) per direction, and the
// plain turn loop (core::sharpestTurn is still that loop).
void literalFindAim(std::vector<Blob>& blobs, Point& aim) {
    std::vector<Point> smoothed;
    for (size_t j = 0; j < blobs.size();) {
        if (blobs[j].points.size() < 250) {
            blobs.erase(blobs.begin() + std::ptrdiff_t(j));
            continue;
        }
        reference::literalSmooth(blobs[j].points, smoothed);
        blobs[j].points.swap(smoothed);
        ++j;
    }
    for (Blob& b : blobs) reference::literalDirections(b.points);
    aim = core::sharpestTurn(blobs);
}

// The update as first written keeps buffers of its own: masks of three bytes
// per pixel, a colour image and the grey images converted from it, and the
// blob lists; the game's state (offsets, aims, shots, hits) and its shot and
// hit steps are a core game's.
struct LiteralGame {
    core::DuelGame game;
    std::vector<unsigned char> redMask = std::vector<unsigned char>(320 * 240 * 3);
    std::vector<unsigned char> blueMask = std::vector<unsigned char>(320 * 240 * 3);
    ColorImage maskColorImg;
    GrayscaleImage redGrayImg, blueGrayImg;
    std::vector<Blob> redBlobs, blueBlobs;

    LiteralGame() {
        maskColorImg.allocate(320, 240);
        redGrayImg.allocate(320, 240);
        blueGrayImg.allocate(320, 240);
    }
};

// Steps 4 to 15 of an update as first written, on a camera frame: literal
// masks, the colour image's copy and grey conversion, the original blob
// search, the literal aim, then the game's own shots and hit tests.
void literalFrameSteps(LiteralGame& g, const unsigned char* pixels) {
    core::DuelGame& game = g.game;
    reference::literalMasks(pixels, 320 * 240, game.redAdj, game.bluAdj, g.redMask.data(), g.blueMask.data());
    g.maskColorImg.setFromPixels(g.redMask.data(), 320, 240);
    g.redGrayImg = g.maskColorImg;
    g.maskColorImg.setFromPixels(g.blueMask.data(), 320, 240);
    g.blueGrayImg = g.maskColorImg;
    g.blueBlobs = reference::findBlobs(g.blueGrayImg, 20, 27200, 10, false, false);
    g.redBlobs = reference::findBlobs(g.redGrayImg, 20, 27200, 10, false, false);
    literalFindAim(g.blueBlobs, game.blueAim);
    literalFindAim(g.redBlobs, game.redAim);
    core::StepSounds sounds;
    game.advanceShot(game.blueShot, game.blueAim, false, sounds);
    game.advanceShot(game.redShot, game.redAim, true, sounds);
    game.testHits(g.blueBlobs, game.redShot, true, sounds);
    game.testHits(g.redBlobs, game.blueShot, false, sounds);
}

// The whole literal update, with the same camera hand-over as update().
void literalUpdate(VideoGrabber& grabber, LiteralGame& literal) {
    setBackgroundColor(100, 100, 100);
    grabber.pollFrame();
    if (!grabber.hasNewFrame()) return;
    literalFrameSteps(literal, grabber.getFramePixels());
}

bool sameBlobs(const std::vector<Blob>& a, const std::vector<Blob>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const Blob &x = a[i], &y = b[i];
        if (std::memcmp(&x.area, &y.area, sizeof(float)) || std::memcmp(&x.perimeter, &y.perimeter, sizeof(float)) ||
            std::memcmp(&x.boundingRect, &y.boundingRect, sizeof(Rectangle)) ||
            std::memcmp(&x.centroid, &y.centroid, sizeof(Point)) || x.isHole != y.isHole ||
            x.pointCount != y.pointCount || x.points.size() != y.points.size() ||
            std::memcmp(x.points.data(), y.points.data(), x.points.size() * sizeof(Point)))
            return false;
    }
    return true;
}

// Whether a game and the literal steps that ran the same frames hold the
// same bits everywhere an update writes.
bool sameState(const core::DuelGame& a, LiteralGame& b) {
    const int pixels = 320 * 240;
    bool sameMasks = true;
    for (int i = 0; i < pixels; ++i) {
        sameMasks = sameMasks && a.redMask[i] == b.redMask[3 * i] && a.blueMask[i] == b.blueMask[3 * i];
    }
    const core::DuelGame& g = b.game;
    return sameMasks && std::memcmp(a.redMask.data(), b.redGrayImg.getPixels(), pixels) == 0 &&
           std::memcmp(a.blueMask.data(), b.blueGrayImg.getPixels(), pixels) == 0 &&
           sameBlobs(a.redBlobs, b.redBlobs) && sameBlobs(a.blueBlobs, b.blueBlobs) &&
           std::memcmp(&a.redAim, &g.redAim, sizeof(Point)) == 0 &&
           std::memcmp(&a.blueAim, &g.blueAim, sizeof(Point)) == 0 &&
           std::memcmp(&a.redShot, &g.redShot, sizeof(Point)) == 0 &&
           std::memcmp(&a.blueShot, &g.blueShot, sizeof(Point)) == 0 && a.shotCountdown == g.shotCountdown &&
           a.redHit == g.redHit && a.blueHit == g.blueHit;
}

// A game on a repeating frame (the busy one unless named), set up as main()
// would.
struct FedGame {
    DuelApp app;
    bool open = false;
    explicit FedGame(const cv::Mat& rgb = busyFrameRgb()) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        cv::Mat bgr;
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        app.grabber.setFrameSource(std::make_unique<RepeatingSource>(bgr));
        app.grabber.setLockstep(true);
        app.setup();
        open = app.grabber.isOpen();
    }
};

// The literal update on the same frames as BM_DuelAppUpdate, after a check
// that over a whole shot cycle it leaves the game in the same state, bit
// for bit, as update() does.
void BM_DuelAppUpdateLiteral(benchmark::State& state) {
    FedGame literalFeed, game;
    LiteralGame literal;
    if (!literalFeed.open || !game.open) {
        state.SkipWithError("grabber did not open");
        return;
    }
    for (int frame = 0; frame < 25; ++frame) {
        literalFeed.app.grabber.waitForFrame(1000);
        game.app.grabber.waitForFrame(1000);
        literalUpdate(literalFeed.app.grabber, literal);
        game.app.update();
        if (!sameState(game.app.game, literal)) {
            state.SkipWithError("the literal update and update() disagree");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        literalFeed.app.grabber.waitForFrame(1000);
        state.ResumeTiming();
        literalUpdate(literalFeed.app.grabber, literal);
    }
}
BENCHMARK(BM_DuelAppUpdateLiteral)->Unit(benchmark::kMicrosecond);

// What OpenCV alone needs for the same frame: both colour boxes and both
// contour searches with every chain point.
void bareCalls(const cv::Mat& rgb, cv::Mat& redMask, cv::Mat& blueMask,
               std::vector<std::vector<cv::Point>>& redContours, std::vector<std::vector<cv::Point>>& blueContours) {
    cv::inRange(rgb, cv::Scalar(71, 0, 0), cv::Scalar(255, 104, 9), redMask);
    cv::inRange(rgb, cv::Scalar(0, 0, 56), cv::Scalar(44, 134, 255), blueMask);
    cv::findContours(blueMask, blueContours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    cv::findContours(redMask, redContours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
}

void BM_BareOpenCvSameFrame(benchmark::State& state) {
    const cv::Mat rgb = busyFrameRgb();
    cv::Mat redMask, blueMask;
    std::vector<std::vector<cv::Point>> redContours, blueContours;
    size_t outlinePoints = 0;
    for (auto _ : state) {
        bareCalls(rgb, redMask, blueMask, redContours, blueContours);
        benchmark::DoNotOptimize(redContours.data());
        benchmark::DoNotOptimize(blueContours.data());
    }
    for (const auto& c : redContours) outlinePoints += c.size();
    for (const auto& c : blueContours) outlinePoints += c.size();
    state.counters["contourPoints"] = double(outlinePoints);
}
BENCHMARK(BM_BareOpenCvSameFrame)->Unit(benchmark::kMicrosecond);

// This thread's CPU time in seconds: the machine is shared, and time spent
// waiting for a core is not the code's.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The update's stages, the literal update and the bare OpenCV calls in one
// loop, alternating, each timed by CPU time, so the ratios come from the
// same moments of a shared machine. The stages are update()'s steps 5 to
// 15 on the same frame (the camera hand-over is left out of all three).
// "contours" counts the outer contours of both masks that the searches
// trace, area filter or not.
void updateSideBySide(benchmark::State& state, const cv::Mat& rgb) {
    const core::RgbView frame{rgb.data, 320, 240, 960};
    const unsigned char* pixels = rgb.data;
    core::DuelGame game;
    core::AimBuffers buffers;
    LiteralGame literal;
    cv::Mat redMask, blueMask;
    std::vector<std::vector<cv::Point>> redContours, blueContours;
    enum { segmentation, findBlobs, findAim, shotsAndHits, literalSteps, bare, timed };
    double spent[timed] = {};
    const core::ConstMaskView redView{game.redMask.data(), 320, 240, 320};
    const core::ConstMaskView blueView{game.blueMask.data(), 320, 240, 320};
    for (auto _ : state) {
        const double t0 = threadCpuSeconds();
        game.segmentFrame(frame);
        const double t1 = threadCpuSeconds();
        game.blueFinder.findBlobs(blueView, 20, 27200, 10, false, false);
        game.redFinder.findBlobs(redView, 20, 27200, 10, false, false);
        const double t2 = threadCpuSeconds();
        game.blueAim = core::findAim(game.blueFinder.blobs, game.blueBlobs, nullptr, buffers);
        game.redAim = core::findAim(game.redFinder.blobs, game.redBlobs, nullptr, buffers);
        const double t3 = threadCpuSeconds();
        core::StepSounds sounds;
        game.advanceShot(game.blueShot, game.blueAim, false, sounds);
        game.advanceShot(game.redShot, game.redAim, true, sounds);
        game.testHits(game.blueBlobs, game.redShot, true, sounds);
        game.testHits(game.redBlobs, game.blueShot, false, sounds);
        const double t4 = threadCpuSeconds();
        literalFrameSteps(literal, pixels);
        const double t5 = threadCpuSeconds();
        bareCalls(rgb, redMask, blueMask, redContours, blueContours);
        benchmark::DoNotOptimize(redContours.data());
        const double t6 = threadCpuSeconds();
        const double marks[] = {t0, t1, t2, t3, t4, t5, t6};
        for (int s = 0; s < timed; ++s) spent[s] += marks[s + 1] - marks[s];
    }
    if (!sameState(game, literal)) {
        state.SkipWithError("the staged update and the literal steps disagree");
        return;
    }
    const double n = double(state.iterations());
    auto us = [&](int s) { return 1e6 * spent[s] / n; };
    const double update = us(segmentation) + us(findBlobs) + us(findAim) + us(shotsAndHits);
    state.counters["segmentation_us"] = us(segmentation);
    state.counters["findBlobs_us"] = us(findBlobs);
    state.counters["findAim_us"] = us(findAim);
    state.counters["shotsAndHits_us"] = us(shotsAndHits);
    state.counters["update_us"] = update;
    state.counters["literal_us"] = us(literalSteps);
    state.counters["bare_us"] = us(bare);
    state.counters["update_over_bare"] = update / us(bare);
    state.counters["literal_over_bare"] = us(literalSteps) / us(bare);
    state.counters["update_over_literal"] = update / us(literalSteps);
    state.counters["contours"] = double(redContours.size() + blueContours.size());
}

// On the busy frame.
void BM_UpdateSideBySide(benchmark::State& state) { updateSideBySide(state, busyFrameRgb()); }
BENCHMARK(BM_UpdateSideBySide)->Unit(benchmark::kMicrosecond);

// On the busy frame with a noisy webcam's speckles.
void BM_UpdateSideBySideSpeckled(benchmark::State& state) { updateSideBySide(state, speckledFrameRgb()); }
BENCHMARK(BM_UpdateSideBySideSpeckled)->Unit(benchmark::kMicrosecond);

// The stages of one update on the same frame, each on its own, to show where
// the time of an update goes.
struct StagedGame {
    core::DuelGame game;
    core::AimBuffers buffers;
    std::vector<unsigned char> frame;
    // The former route to grey images: masks of three bytes per pixel and a
    // colour image converted to grey.
    std::vector<unsigned char> redRgb = std::vector<unsigned char>(320 * 240 * 3);
    std::vector<unsigned char> blueRgb = std::vector<unsigned char>(320 * 240 * 3);
    ColorImage maskColorImg;
    GrayscaleImage redGrayImg, blueGrayImg;
    std::vector<Blob> freshRed, freshBlue;

    StagedGame() {
        cv::Mat rgb = busyFrameRgb();
        frame.assign(rgb.data, rgb.data + rgb.total() * 3);
        maskColorImg.allocate(320, 240);
        redGrayImg.allocate(320, 240);
        blueGrayImg.allocate(320, 240);
        using namespace camduel::rule_segmentation;
        segment(frame.data(), 320 * 240, rangesOf(colour_rule::ColourRule(colour_rule::redBase, game.redAdj)),
                rangesOf(colour_rule::ColourRule(colour_rule::blueBase, game.bluAdj)),
                Outputs{game.redMask.data(), game.blueMask.data(), redRgb.data(), blueRgb.data()});
        findBlobs();
        freshRed = game.redFinder.blobs;
        freshBlue = game.blueFinder.blobs;
    }
    core::RgbView view() const { return core::RgbView{frame.data(), 320, 240, 960}; }
    void findBlobs() {
        const core::ConstMaskView blue{game.blueMask.data(), 320, 240, 320}, red{game.redMask.data(), 320, 240, 320};
        game.blueFinder.findBlobs(blue, 20, 27200, 10, false, false);
        game.redFinder.findBlobs(red, 20, 27200, 10, false, false);
    }
};

void BM_StageSegmentation(benchmark::State& state) {
    StagedGame game;
    for (auto _ : state) {
        game.game.segmentFrame(game.view());
        benchmark::DoNotOptimize(game.game.redMask.data());
    }
}
BENCHMARK(BM_StageSegmentation)->Unit(benchmark::kMicrosecond);

// The one-pass segmentation with each vector variant the CPU runs forced:
// both grey images alone (arg 0) and with both three-byte masks too (arg 1).
void BM_SegmentationVariant(benchmark::State& state, int64_t variant) {
    using namespace camduel::rule_segmentation;
    StagedGame game;
    const colour_rule::ColourRule redRule(colour_rule::redBase, game.game.redAdj);
    const colour_rule::ColourRule blueRule(colour_rule::blueBase, game.game.bluAdj);
    const ChannelRanges red = rangesOf(redRule), blue = rangesOf(blueRule);
    Outputs out{game.game.redMask.data(), game.game.blueMask.data(), nullptr, nullptr};
    if (state.range(0) == 1) {
        out.redRgb = game.redRgb.data();
        out.blueRgb = game.blueRgb.data();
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
        benchmark::RegisterBenchmark(
            (std::string("BM_SegmentationVariant/") + camduel::rule_segmentation::variantName(v)).c_str(),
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
        game.maskColorImg.setFromPixels(game.redRgb.data(), 320, 240);
        game.redGrayImg = game.maskColorImg;
        game.maskColorImg.setFromPixels(game.blueRgb.data(), 320, 240);
        game.blueGrayImg = game.maskColorImg;
    }
}
BENCHMARK(BM_StageGreyImages)->Unit(benchmark::kMicrosecond);

void BM_StageFindBlobs(benchmark::State& state) {
    StagedGame game;
    for (auto _ : state) game.findBlobs();
}
BENCHMARK(BM_StageFindBlobs)->Unit(benchmark::kMicrosecond);

void BM_StageFindAim(benchmark::State& state) {
    StagedGame game;
    size_t points = 0;
    for (auto _ : state) {
        // The found lists are only read: nothing to restore between rounds.
        game.game.blueAim = core::findAim(game.freshBlue, game.game.blueBlobs, nullptr, game.buffers);
        game.game.redAim = core::findAim(game.freshRed, game.game.redBlobs, nullptr, game.buffers);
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
            p.push_back(
                Point{float(cx + std::lround(r * std::cos(a))), float(cy + std::lround(r * std::sin(a))), 0.0f});
        }
        return p;
    };
    std::vector<Blob> fresh(4);
    for (int b = 0; b < 4; ++b) {
        fresh[size_t(b)].points = ring(n / 4, 80 + 40 * b, 120);
        fresh[size_t(b)].pointCount = n / 4;
    }
    std::vector<Blob> kept;
    core::AimBuffers buffers;
    for (auto _ : state) {
        const Point aim = core::findAim(fresh, kept, nullptr, buffers);
        benchmark::DoNotOptimize(aim);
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
        core::smoothOutline(points, smoothed);
        benchmark::DoNotOptimize(smoothed.data());
    }
    state.counters["timePerPoint"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SmoothOutline)->RangeMultiplier(2)->Range(1 << 10, 1 << 14)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
