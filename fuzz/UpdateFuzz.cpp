// Fuzz target: the game's whole update on arbitrary camera frames with
// arbitrary colour-rule offsets (NaN and infinities included).
//
// The frames reach the game as a camera's would: through the grabber's
// frame-source seam, in lockstep, so every frame of an input meets exactly
// one update. Input: the twelve offsets (red then blue, 4-byte floats), then
// up to four frames, each a header (width and height 1 to 400, 2 bytes each;
// a byte choosing 1, 3 or 4 channels) followed by its pixel bytes, repeated
// when the input runs short.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <opencv2/core.hpp>

#include "camduel/DuelApp.h"
#include "fuzz/Invariants.h"
#include "tests/game/QueuedCamera.h"

using namespace camduel;
using namespace camduel::fuzz;

namespace {

constexpr int maxFramesPerInput = 4;

// One game for the whole run, set up once: setting up loads the sounds and
// starts the capture thread, which would dominate every execution.
struct Game {
    Game() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        app.grabber.setFrameSource(std::make_unique<QueuedCamera>(queue));
        app.grabber.setLockstep(true);
        app.setup();
        if (!app.grabber.isOpen()) {
            std::fprintf(stderr, "the queued camera did not open\n");
            std::abort();
        }
    }
    std::shared_ptr<QueuedCamera::Queue> queue = std::make_shared<QueuedCamera::Queue>();
    DuelApp app;
};

Game& game() {
    static Game* instance = new Game();
    return *instance;
}

void runOne(const uint8_t* data, size_t size) {
    Game& g = game();
    DuelApp& app = g.app;
    ByteReader in(data, size);
    for (float& adj : app.game.redAdj) adj = in.f32();
    for (float& adj : app.game.bluAdj) adj = in.f32();

    for (int f = 0; f < maxFramesPerInput && (f == 0 || in.remaining() > 0); ++f) {
        const int width = 1 + static_cast<int>(in.u16() % 400);
        const int height = 1 + static_cast<int>(in.u16() % 400);
        const unsigned char kind = in.byte() % 3;
        const int type = kind == 0 ? CV_8UC3 : kind == 1 ? CV_8UC1 : CV_8UC4;
        cv::Mat frame(height, width, type);
        in.fill(frame.data, frame.total() * frame.elemSize());

        g.queue->push(frame);
        require(app.grabber.waitForFrame(10000), "the queued frame reaches the grabber");
        app.update();
        require(app.grabber.hasNewFrame(), "the update takes the frame");

        const core::DuelGame& game = app.game;
        checkBlobRecords(game.redFinder.blobs, gameMinArea, gameMaxArea, gameMaxBlobs);
        checkBlobRecords(game.blueFinder.blobs, gameMinArea, gameMaxArea, gameMaxBlobs);
        checkBlobRecords(game.redBlobs, gameMinArea, gameMaxArea, gameMaxBlobs);
        checkBlobRecords(game.blueBlobs, gameMinArea, gameMaxArea, gameMaxBlobs);
        checkAfterAim(game.redBlobs, game.redAim, gameMinOutlinePoints);
        checkAfterAim(game.blueBlobs, game.blueAim, gameMinOutlinePoints);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return runGuarded([&] { runOne(data, size); });
}
