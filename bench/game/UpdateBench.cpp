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
#include "reference/LiteralSteps.h"
#include "reference/ReferenceFinder.h"
#include "tests/lib/GameTestAccess.h"
#include "vision/Images.h"

using namespace camduel::framework;
using namespace camduel::platform;
using namespace camduel;
using camduel::bench::busyFrameRgb;
using camduel::bench::speckledFrameRgb;
using camduel::core::Blob;
using camduel::core::PlayerId;
using camduel::core::Point;
using camduel::vision::ColorImage;
using camduel::vision::GrayscaleImage;
// The stages below set the game's state directly, as the step does.
using Access = camduel::core::GameTestAccess;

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
        for (const std::vector<Blob>* kept : {&app.game.red().blobs(), &app.game.blue().blobs()}) {
            for (const Blob& b : *kept) outlinePoints += b.points.size(), ++blobs;
        }
        state.ResumeTiming();
    }
    state.counters["blobs"] = double(blobs);
    size_t shortest = SIZE_MAX, longest = 0;
    for (const std::vector<Blob>* kept : {&app.game.red().blobs(), &app.game.blue().blobs()}) {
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
// per pixel, a colour image and the grey images converted from it; the
// game's state (offsets, blob lists, aims, shots, hits) and its shot and hit
// steps are a core game's.
struct LiteralGame {
    core::DuelGame game;
    std::vector<unsigned char> redMask = std::vector<unsigned char>(320 * 240 * 3);
    std::vector<unsigned char> blueMask = std::vector<unsigned char>(320 * 240 * 3);
    ColorImage maskColorImg;
    GrayscaleImage redGrayImg, blueGrayImg;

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
    core::Player& red = Access::red(game);
    core::Player& blue = Access::blue(game);
    reference::literalMasks(pixels, 320 * 240, red.offsets().data(), blue.offsets().data(), g.redMask.data(),
                            g.blueMask.data());
    g.maskColorImg.setFromPixels(g.redMask.data(), 320, 240);
    g.redGrayImg = g.maskColorImg;
    g.maskColorImg.setFromPixels(g.blueMask.data(), 320, 240);
    g.blueGrayImg = g.maskColorImg;
    Access::blobs(blue) = reference::findBlobs(g.blueGrayImg, 20, 27200, 10, false, false);
    Access::blobs(red) = reference::findBlobs(g.redGrayImg, 20, 27200, 10, false, false);
    literalFindAim(Access::blobs(blue), Access::aim(blue));
    literalFindAim(Access::blobs(red), Access::aim(red));
    core::StepSounds sounds;
    game.advanceShot(PlayerId::blue, sounds);
    game.advanceShot(PlayerId::red, sounds);
    game.testHits(PlayerId::red, sounds);
    game.testHits(PlayerId::blue, sounds);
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

// Whether two games hold the same bits in the state an update writes: blob
// lists, aims, shots, countdown and hits.
bool samePlay(const core::DuelGame& a, const core::DuelGame& b) {
    for (PlayerId id : core::playerIds) {
        const core::Player &x = a.player(id), &y = b.player(id);
        if (!sameBlobs(x.blobs(), y.blobs()) || std::memcmp(&x.aim(), &y.aim(), sizeof(Point)) != 0 ||
            std::memcmp(&x.shot(), &y.shot(), sizeof(Point)) != 0 || x.hit() != y.hit())
            return false;
    }
    return a.shotCountdown() == b.shotCountdown();
}

// Whether a game and the literal steps that ran the same frames hold the
// same bits everywhere an update writes.
bool sameState(const core::DuelGame& a, LiteralGame& b) {
    const int pixels = 320 * 240;
    const std::vector<std::uint8_t>& redMask = a.red().mask();
    const std::vector<std::uint8_t>& blueMask = a.blue().mask();
    bool sameMasks = true;
    for (int i = 0; i < pixels; ++i) {
        sameMasks = sameMasks && redMask[i] == b.redMask[3 * i] && blueMask[i] == b.blueMask[3 * i];
    }
    return sameMasks && std::memcmp(redMask.data(), b.redGrayImg.getPixels(), pixels) == 0 &&
           std::memcmp(blueMask.data(), b.blueGrayImg.getPixels(), pixels) == 0 && samePlay(a, b.game);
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
// 15 on the same frame (the camera hand-over is left out of all three),
// each as the game's step does it on its players. "contours" counts the
// outer contours of both masks that the searches trace, area filter or not.
void updateSideBySide(benchmark::State& state, const cv::Mat& rgb) {
    const core::RgbView frame{rgb.data, 320, 240, 960};
    const unsigned char* pixels = rgb.data;
    core::DuelGame game;
    core::Player& red = Access::red(game);
    core::Player& blue = Access::blue(game);
    core::AimBuffers buffers;
    LiteralGame literal;
    cv::Mat redMask, blueMask;
    std::vector<std::vector<cv::Point>> redContours, blueContours;
    enum { segmentation, findBlobs, findAim, shotsAndHits, literalSteps, bare, timed };
    double spent[timed] = {};
    const core::ConstMaskView redView{red.mask().data(), 320, 240, 320};
    const core::ConstMaskView blueView{blue.mask().data(), 320, 240, 320};
    for (auto _ : state) {
        const double t0 = threadCpuSeconds();
        game.segmentFrame(frame);
        const double t1 = threadCpuSeconds();
        Access::finder(blue).findBlobs(blueView, 20, 27200, 10, false, false);
        Access::finder(red).findBlobs(redView, 20, 27200, 10, false, false);
        const double t2 = threadCpuSeconds();
        Access::aim(blue) = core::findAim(blue.finder().blobs, Access::blobs(blue), nullptr, buffers);
        Access::aim(red) = core::findAim(red.finder().blobs, Access::blobs(red), nullptr, buffers);
        const double t3 = threadCpuSeconds();
        core::StepSounds sounds;
        game.advanceShot(PlayerId::blue, sounds);
        game.advanceShot(PlayerId::red, sounds);
        game.testHits(PlayerId::red, sounds);
        game.testHits(PlayerId::blue, sounds);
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

// The game's whole step() (keeping the frame for the calibration view, the
// segmentation, then the players' blob searches, aims, shots and hits as
// stepMasks does them) and the same step from masks made beforehand
// (stepMasks alone, the masks' copy included), each against the bare OpenCV
// calls, alternating in one loop and timed by CPU time like the stages
// above; after a check that step() leaves the state the literal steps do.
void stepSideBySide(benchmark::State& state, const cv::Mat& rgb) {
    const core::RgbView frame{rgb.data, 320, 240, 960};
    core::DuelGame stepped, fromMasks;
    std::vector<std::uint8_t> redMask(320 * 240), blueMask(320 * 240);
    fromMasks.segmentInto(frame, redMask.data(), blueMask.data());
    const core::ConstMaskView redView{redMask.data(), 320, 240, 320}, blueView{blueMask.data(), 320, 240, 320};
    LiteralGame literal;
    for (int i = 0; i < 25; ++i) {
        stepped.step(frame);
        fromMasks.stepMasks(redView, blueView);
        literalFrameSteps(literal, rgb.data);
    }
    if (!sameState(stepped, literal) || !sameState(fromMasks, literal)) {
        state.SkipWithError("the game's step or step from masks and the literal steps disagree");
        return;
    }
    cv::Mat bareRed, bareBlue;
    std::vector<std::vector<cv::Point>> redContours, blueContours;
    enum { step, maskStep, bare, timed };
    double spent[timed] = {};
    for (auto _ : state) {
        const double t0 = threadCpuSeconds();
        benchmark::DoNotOptimize(stepped.step(frame));
        const double t1 = threadCpuSeconds();
        benchmark::DoNotOptimize(fromMasks.stepMasks(redView, blueView));
        const double t2 = threadCpuSeconds();
        bareCalls(rgb, bareRed, bareBlue, redContours, blueContours);
        benchmark::DoNotOptimize(redContours.data());
        const double t3 = threadCpuSeconds();
        const double marks[] = {t0, t1, t2, t3};
        for (int s = 0; s < timed; ++s) spent[s] += marks[s + 1] - marks[s];
    }
    if (!samePlay(stepped, fromMasks)) {
        state.SkipWithError("step() and stepMasks() disagree");
        return;
    }
    const double n = double(state.iterations());
    auto us = [&](int s) { return 1e6 * spent[s] / n; };
    state.counters["step_us"] = us(step);
    state.counters["stepMasks_us"] = us(maskStep);
    state.counters["bare_us"] = us(bare);
    state.counters["step_over_bare"] = us(step) / us(bare);
    state.counters["stepMasks_over_bare"] = us(maskStep) / us(bare);
}

void BM_StepSideBySide(benchmark::State& state) { stepSideBySide(state, busyFrameRgb()); }
BENCHMARK(BM_StepSideBySide)->Unit(benchmark::kMicrosecond);

void BM_StepSideBySideSpeckled(benchmark::State& state) { stepSideBySide(state, speckledFrameRgb()); }
BENCHMARK(BM_StepSideBySideSpeckled)->Unit(benchmark::kMicrosecond);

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
        using namespace camduel::core::rule_segmentation;
        segment(frame.data(), 320 * 240, rangesOf(game.red().rule()), rangesOf(game.blue().rule()),
                Outputs{redMask(), blueMask(), redRgb.data(), blueRgb.data()});
        findBlobs();
        freshRed = game.red().finder().blobs;
        freshBlue = game.blue().finder().blobs;
    }
    core::RgbView view() const { return core::RgbView{frame.data(), 320, 240, 960}; }
    std::uint8_t* redMask() { return Access::mask(Access::red(game)).data(); }
    std::uint8_t* blueMask() { return Access::mask(Access::blue(game)).data(); }
    void findBlobs() {
        const core::ConstMaskView blue{blueMask(), 320, 240, 320}, red{redMask(), 320, 240, 320};
        Access::finder(Access::blue(game)).findBlobs(blue, 20, 27200, 10, false, false);
        Access::finder(Access::red(game)).findBlobs(red, 20, 27200, 10, false, false);
    }
};

void BM_StageSegmentation(benchmark::State& state) {
    StagedGame game;
    for (auto _ : state) {
        game.game.segmentFrame(game.view());
        benchmark::DoNotOptimize(game.game.red().mask().data());
    }
}
BENCHMARK(BM_StageSegmentation)->Unit(benchmark::kMicrosecond);

// The one-pass segmentation with each vector variant the CPU runs forced:
// both grey images alone (arg 0) and with both three-byte masks too (arg 1).
void BM_SegmentationVariant(benchmark::State& state, int64_t variant) {
    using namespace camduel::core::rule_segmentation;
    StagedGame game;
    const ChannelRanges red = rangesOf(game.game.red().rule()), blue = rangesOf(game.game.blue().rule());
    Outputs out{game.redMask(), game.blueMask(), nullptr, nullptr};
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
    for (int64_t v : camduel::core::rule_segmentation::runnableVariants()) {
        benchmark::RegisterBenchmark(
            (std::string("BM_SegmentationVariant/") + camduel::core::rule_segmentation::variantName(v)).c_str(),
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
        core::Player& blue = Access::blue(game.game);
        core::Player& red = Access::red(game.game);
        Access::aim(blue) = core::findAim(game.freshBlue, Access::blobs(blue), nullptr, game.buffers);
        Access::aim(red) = core::findAim(game.freshRed, Access::blobs(red), nullptr, game.buffers);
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
