// Fuzz target: the game's whole update on arbitrary camera frames with
// arbitrary colour-rule offsets (NaN and infinities included), then the
// game's step from two masks made of the input's bytes.
//
// The frames reach the game as a camera's would: through the grabber's
// frame-source seam, in lockstep, so every frame of an input meets exactly
// one update. Input: the twelve offsets (red then blue, 4-byte floats), then
// up to four frames, each a header (width and height 1 to 400, 2 bytes each;
// a byte choosing 1, 3 or 4 channels) followed by its pixel bytes, repeated
// when the input runs short. The masks: a second game, of the core alone,
// with the same offsets is stepped from a red and a blue 320x240 mask whose
// bytes are the input's after the offsets, repeated (any non-zero byte is a
// pixel the rule passed), in rows of 320 to 447 bytes (the first of those
// bytes picks the row length and whether the calibration view is on).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "camduel/DuelApp.h"
#include "core/DuelGame.h"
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

// The game stepped from masks, kept from input to input as the app's is.
struct MaskGame {
    core::DuelGame game;
    std::vector<std::uint8_t> red, blue;
};

MaskGame& maskGame() {
    static MaskGame* instance = new MaskGame();
    return *instance;
}

void checkPlayers(const core::DuelGame& game) {
    for (core::PlayerId id : core::playerIds) {
        const core::Player& p = game.player(id);
        checkBlobRecords(p.finder().blobs, gameMinArea, gameMaxArea, gameMaxBlobs);
        checkBlobRecords(p.blobs(), gameMinArea, gameMaxArea, gameMaxBlobs);
        checkAfterAim(p.blobs(), p.aim(), gameMinOutlinePoints);
    }
}

// One step of the mask game from masks of the input's bytes.
void stepFromMasks(const uint8_t* data, size_t size, const core::Offsets& red, const core::Offsets& blue) {
    MaskGame& m = maskGame();
    ByteReader in(data, size);
    const unsigned char choice = in.byte();
    const int stride = core::DuelGame::frameWidth + (choice >> 1);
    const bool calibrating = (choice & 1) != 0;
    const int height = core::DuelGame::frameHeight, width = core::DuelGame::frameWidth;
    m.red.resize(static_cast<size_t>(stride) * height);
    m.blue.resize(m.red.size());
    in.fill(m.red.data(), m.red.size());
    in.fill(m.blue.data(), m.blue.size());

    core::DuelGame& game = m.game;
    game.startWithOffsets(red, blue);
    if (game.calibrating() != calibrating) game.toggleCalibration();
    const long before = game.framesStepped();
    const core::StepSounds sounds = game.stepMasks(core::ConstMaskView{m.red.data(), width, height, stride},
                                                   core::ConstMaskView{m.blue.data(), width, height, stride});
    require(game.framesStepped() == before + 1, "masks of the game's size are stepped");
    require(sounds.size() <= 2 + 2 * gameMaxBlobs, "a step starts two lasers and one explosion per blob at most");
    // Each player's mask is the given one as 0 and 255, whatever the bytes
    // and the stride.
    const std::vector<std::uint8_t>* given[2] = {&m.red, &m.blue};
    for (core::PlayerId id : core::playerIds) {
        const std::vector<std::uint8_t>& mask = game.player(id).mask();
        const std::vector<std::uint8_t>& from = *given[core::indexOf(id)];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                require(mask[static_cast<size_t>(y * width + x)] ==
                            (from[static_cast<size_t>(y * stride + x)] ? 255 : 0),
                        "the stepped mask is the given one as 0 and 255");
    }
    checkPlayers(game);
    if (calibrating) {
        for (core::PlayerId id : core::playerIds) {
            const core::Player& p = game.player(id);
            require(p.blobs().size() + p.dropped().size() == p.finder().blobs.size(),
                    "with the view on every blob is kept or set aside");
        }
    }
}

void runOne(const uint8_t* data, size_t size) {
    Game& g = game();
    DuelApp& app = g.app;
    ByteReader in(data, size);
    core::Offsets red, blue;
    for (float& adj : red) adj = in.f32();
    for (float& adj : blue) adj = in.f32();
    app.game.startWithOffsets(red, blue);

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

        checkPlayers(app.game);
    }

    const size_t offsetBytes = 12 * sizeof(float);
    if (size > offsetBytes) stepFromMasks(data + offsetBytes, size - offsetBytes, red, blue);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return runGuarded([&] { runOne(data, size); });
}
