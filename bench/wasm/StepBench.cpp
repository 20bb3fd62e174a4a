// Cost of one DuelGame::step on the busy benchmark frame, and of its kernels
// one by one, from one source built natively and for WebAssembly (run by node
// and by a browser), so the builds can be set side by side. Every build also
// prints a checksum of everything a step writes, which must agree across
// builds: the kernels give the same bits everywhere.
//
// Usage: step_bench [FRAME.rgb] [ROUNDS] [STEPS_PER_ROUND]
// FRAME.rgb holds 320x240 RGB pixels, R first, top row first (bench/wasm's
// run.sh writes the busy frame with write_busy_frame); the WebAssembly build
// carries it as /busy.rgb. One line of JSON goes to standard output:
// per-call microseconds as median, min and max over the rounds.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Aim.h"
#include "core/BlobFinder.h"
#include "core/ColourRule.h"
#include "core/ContourTracer.h"
#include "core/DuelGame.h"
#include "core/RuleSegmentation.h"

using namespace camduel;
using namespace camduel::core;

namespace {

constexpr int width = DuelGame::frameWidth, height = DuelGame::frameHeight;
constexpr std::size_t frameBytes = 3 * static_cast<std::size_t>(DuelGame::framePixels);

// 64-bit FNV-1a over the bytes handed to it.
class Checksum {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    template <class T>
    void addValue(const T& value) {
        add(&value, sizeof value);
    }
    void addBlobs(const std::vector<Blob>& blobs) {
        addValue(static_cast<std::uint64_t>(blobs.size()));  // the same width on every build
        for (const Blob& b : blobs) {
            addValue(b.area);
            addValue(b.perimeter);
            addValue(b.boundingRect);
            addValue(b.centroid);
            addValue(b.isHole);
            addValue(b.pointCount);
            add(b.points.data(), b.points.size() * sizeof(Point));
        }
    }
    std::uint64_t hash = 0xcbf29ce484222325ull;
};

// Checksums of everything a step writes, stage by stage: the masks, the
// blobs found, the blobs the aim kept (smoothed, with directions), and the
// aims, shots, countdown and hit flags.
struct StateChecksums {
    std::uint64_t masks, found, kept, shots;
};

// The players in the order the sums have always taken them: red, then blue.
StateChecksums stateChecksums(const DuelGame& game) {
    Checksum masks, found, kept, shots;
    for (const Player* p : {&game.red(), &game.blue()}) masks.add(p->mask().data(), p->mask().size());
    for (const Player* p : {&game.red(), &game.blue()}) found.addBlobs(p->finder().blobs);
    for (const Player* p : {&game.red(), &game.blue()}) kept.addBlobs(p->blobs());
    for (const Point* p : {&game.red().aim(), &game.blue().aim(), &game.red().shot(), &game.blue().shot()})
        shots.addValue(*p);
    shots.addValue(game.shotCountdown());
    shots.addValue(game.red().hit());
    shots.addValue(game.blue().hit());
    return StateChecksums{masks.hash, found.hash, kept.hash, shots.hash};
}

double nowMicroseconds() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Per-call times of one measured piece over the rounds.
struct Timings {
    std::string name;
    std::vector<double> perCall;

    void add(const char* separator, std::string& out) const {
        std::vector<double> sorted = perCall;
        std::sort(sorted.begin(), sorted.end());
        char text[160];
        std::snprintf(text, sizeof text, "%s\"%s_us\":[%.2f,%.2f,%.2f]", separator, name.c_str(),
                      sorted[sorted.size() / 2], sorted.front(), sorted.back());
        out += text;
    }
};

const char* kernelName(rule_segmentation::Kernel kernel) {
    switch (kernel) {
        case rule_segmentation::Kernel::dispatched: return "dispatched";
        case rule_segmentation::Kernel::tables: return "tables";
        case rule_segmentation::Kernel::byteShuffles: return "byteShuffles";
    }
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "/busy.rgb";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const int stepsPerRound = argc > 3 ? std::max(1, std::atoi(argv[3])) : 100;

    std::vector<unsigned char> frame(frameBytes);
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr || std::fread(frame.data(), 1, frameBytes, file) != frameBytes) {
        std::fprintf(stderr, "step_bench: cannot read %zu bytes from %s\n", frameBytes, path);
        return 2;
    }
    std::fclose(file);
    const RgbView view{frame.data(), width, height, 3 * width};

    // A fixed number of steps from a new game, then the state they leave.
    DuelGame game;
    constexpr int warmSteps = 37;
    for (int s = 0; s < warmSteps; ++s) game.step(view);
    const StateChecksums checksums = stateChecksums(game);

    using namespace rule_segmentation;
    const ChannelRanges red = rangesOf(game.red().rule());
    const ChannelRanges blue = rangesOf(game.blue().rule());
    std::vector<unsigned char> redGrey(DuelGame::framePixels), blueGrey(DuelGame::framePixels);
    const Outputs greyOnly{redGrey.data(), blueGrey.data(), nullptr, nullptr};
    // Every kernel must give the game's masks.
    bool kernelsAgree = true;
    for (Kernel kernel : {Kernel::dispatched, Kernel::tables, Kernel::byteShuffles}) {
        segmentWith(kernel, frame.data(), DuelGame::framePixels, red, blue, greyOnly);
        kernelsAgree = kernelsAgree && redGrey == game.red().mask() && blueGrey == game.blue().mask();
    }

    const ConstMaskView redView{game.red().mask().data(), width, height, width};
    const ConstMaskView blueView{game.blue().mask().data(), width, height, width};
    ContourTracer tracer;
    std::vector<std::uint8_t> work(DuelGame::framePixels);
    const MaskView workView{work.data(), width, height, width};
    BlobFinder redFinder, blueFinder;
    redFinder.findBlobs(redView, DuelGame::minBlobArea, DuelGame::maxBlobArea, DuelGame::maxBlobs, false, false);
    blueFinder.findBlobs(blueView, DuelGame::minBlobArea, DuelGame::maxBlobArea, DuelGame::maxBlobs, false, false);
    std::vector<Blob> redKept, blueKept;
    AimBuffers buffers;
    volatile float sink = 0.0f;

    std::vector<Timings> timings;
    auto measure = [&](const std::string& name, auto&& body) {
        Timings* t = nullptr;
        for (Timings& existing : timings)
            if (existing.name == name) t = &existing;
        if (t == nullptr) {
            timings.push_back(Timings{name, {}});
            t = &timings.back();
        }
        const double start = nowMicroseconds();
        for (int s = 0; s < stepsPerRound; ++s) body();
        t->perCall.push_back((nowMicroseconds() - start) / stepsPerRound);
    };
    for (int round = 0; round < rounds; ++round) {
        measure("step", [&] { game.step(view); });
        measure("segmentFrame", [&] { game.segmentFrame(view); });
        for (Kernel kernel : {Kernel::dispatched, Kernel::tables, Kernel::byteShuffles}) {
            measure(std::string("segment_") + kernelName(kernel),
                    [&] { segmentWith(kernel, frame.data(), DuelGame::framePixels, red, blue, greyOnly); });
        }
        measure("traceBoth", [&] {
            tracer.traceCopy(blueView.pixels, width, workView, BorderSelection::outerOnly, ChainPoints::every);
            tracer.traceCopy(redView.pixels, width, workView, BorderSelection::outerOnly, ChainPoints::every);
        });
        measure("findBlobsBoth", [&] {
            blueFinder.findBlobs(blueView, DuelGame::minBlobArea, DuelGame::maxBlobArea, DuelGame::maxBlobs, false,
                                 false);
            redFinder.findBlobs(redView, DuelGame::minBlobArea, DuelGame::maxBlobArea, DuelGame::maxBlobs, false,
                                false);
        });
        measure("findAimBoth", [&] {
            const Point b = findAim(blueFinder.blobs, blueKept, nullptr, buffers);
            const Point r = findAim(redFinder.blobs, redKept, nullptr, buffers);
            sink = sink + b.x + r.x;
        });
    }

    std::size_t outlinePoints = 0;
    for (const std::vector<Blob>* blobs : {&redFinder.blobs, &blueFinder.blobs})
        for (const Blob& b : *blobs) outlinePoints += b.points.size();
    char head[384];
    std::snprintf(head, sizeof head,
                  "{\"checksums\":{\"masks\":\"%016llx\",\"found\":\"%016llx\",\"kept\":\"%016llx\","
                  "\"shots\":\"%016llx\"},\"kernelsAgree\":%s,\"builtKernel\":\"%s\",\"rounds\":%d,"
                  "\"stepsPerRound\":%d,\"blobs\":%zu,\"outlinePoints\":%zu",
                  static_cast<unsigned long long>(checksums.masks), static_cast<unsigned long long>(checksums.found),
                  static_cast<unsigned long long>(checksums.kept), static_cast<unsigned long long>(checksums.shots),
                  kernelsAgree ? "true" : "false", kernelName(builtKernel()), rounds, stepsPerRound,
                  redFinder.blobs.size() + blueFinder.blobs.size(), outlinePoints);
    std::string line = head;
    for (const Timings& t : timings) t.add(",", line);
    line += "}";
    std::printf("%s\n", line.c_str());
    return kernelsAgree ? 0 : 1;
}
