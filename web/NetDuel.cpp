/*
 * Runs one page's half of a two-page duel by feeding masks through a lockstep session into the
 * page's game. A camera frame only replaces the newest own mask; the clock tick passes that mask
 * to the session, and arriving messages go in through a fixed buffer. Once the session yields a
 * pair of masks for a tick, the game steps from it, its digest is recorded and the arena picture
 * is repainted. Messages to send are collected separately, on the page's request.
 */
#include "web/NetDuel.h"

#include <optional>

#include "core/LockstepMessage.h"
#include "core/StateDigest.h"

namespace camduel::web {

namespace {

using core::DuelGame;
constexpr std::size_t maskBytes = static_cast<std::size_t>(DuelGame::framePixels);

// The match is read once, at construction: a match switched on afterwards would leave the session
// with a hitsToWin of 0, the value for no match.
core::lockstep::LockstepSettings settingsFor(const DuelGame& game, core::PlayerId localPlayer, int inputDelay) {
    core::lockstep::LockstepSettings settings;
    settings.localPlayer = localPlayer;
    settings.inputDelay = inputDelay;
    settings.hitsToWin = game.match().on ? game.match().hitsToWin : 0;
    return settings;
}

}  // namespace

NetDuel::NetDuel(WebGame& web, core::PlayerId localPlayer, int inputDelay)
    : web(web),
      session(settingsFor(web.game(), localPlayer, inputDelay)),
      ownMask(maskBytes, 0),
      otherScratch(maskBytes, 0),
      incoming(core::lockstep::maxMessageBytes),
      arena(3 * maskBytes, 100) {}

void NetDuel::takeCameraFrame() {
    web.keepCameraFrame();
    // The red mask is the first destination, so a blue player's own mask has to be passed second;
    // swapped, the session would be fed the wrong colour.
    const bool red = session.localPlayer() == core::PlayerId::red;
    // Both rules run (the core segments in one pass); the other player's
    // mask is this camera's business only on the other page.
    web.game().segmentInto(web.frameView(), red ? ownMask.data() : otherScratch.data(),
                           red ? otherScratch.data() : ownMask.data());
}

void NetDuel::clockTick() {
    // Until the camera's first frame the own mask stays empty.
    while (session.wantsLocalInput()) {
        // A refused mask must end the loop, since the session could go on wanting input and the
        // loop would not finish.
        if (!session.addLocalMask(ownMask.data())) break;
    }
}

// At most one tick is stepped per call, so a page that has fallen behind calls again until it gets
// -1.
double NetDuel::stepNext() {
    const std::optional<core::lockstep::StepInputs> inputs = session.nextStep();
    if (!inputs) return -1;
    // Both pages start the match again before the same tick.
    if (inputs->rematch) web.game().rematch();
    web.stepMasks(inputs->red, inputs->blue);
    // The digest is taken after the rematch and the step, because both pages must hash the state
    // at the same point of a tick for the digests to agree.
    session.recordDigest(inputs->tick, core::stateDigest(web.game()));
    fillArena(*inputs);
    return static_cast<double>(inputs->tick);
}

std::uint8_t* NetDuel::incomingBuffer(std::size_t size) {
    return size <= incoming.size() && size > 0 ? incoming.data() : nullptr;
}

core::lockstep::ReceiveOutcome NetDuel::receive(std::size_t size, double now) {
    // The size is checked again because it comes from the caller and need not be the one given to
    // incomingBuffer.
    if (size > incoming.size()) return core::lockstep::ReceiveOutcome::malformed;
    return session.receive(incoming.data(), size, now).outcome;
}

const std::vector<std::vector<std::uint8_t>>& NetDuel::outgoing(double now) {
    session.outgoing(now, toSend);
    return toSend;
}

void NetDuel::fillArena(const core::lockstep::StepInputs& inputs) {
    std::uint8_t* out = arena.data();
    for (int y = 0; y < DuelGame::frameHeight; ++y) {
        // Mask rows are found by their stride, while the output has no gaps: pixel x = 10, y = 2
        // lands at byte (2 * 320 + 10) * 3 = 1950.
        const std::uint8_t* redRow = inputs.red.pixels + y * inputs.red.rowStride;
        const std::uint8_t* blueRow = inputs.blue.pixels + y * inputs.blue.rowStride;
        for (int x = 0; x < DuelGame::frameWidth; ++x, out += 3) {
            if (redRow[x] != 0) {
                out[0] = 255, out[1] = 0, out[2] = 0;
            } else if (blueRow[x] != 0) {
                out[0] = 0, out[1] = 0, out[2] = 255;
            } else {
                // Grey has to be written too, as the buffer still holds the colours of the step
                // before.
                out[0] = out[1] = out[2] = 100;
            }
        }
    }
}

}  // namespace camduel::web
