// Fuzz target: the lockstep decoders and a session on peer input.
//
// Input, read three ways:
//   - the whole input as a coded mask: a mask that decodes holds 0 and 255
//     only, and codes again to a coding that decodes to the same mask;
//   - the whole input as one message: a message that decodes encodes again
//     to one that decodes to the same fields;
//   - the input as a stream of messages, each a 2-byte length and that many
//     bytes, given to a red session (delay 3, a match to 3 hits) that has
//     blue's hello and adds an empty mask of its own whenever it wants one,
//     asking for a rematch with every fifth: whatever comes, the acks stay in
//     range, steps come in tick order with the peer's masks 0/255, a tick
//     whose own input asked is stepped as a rematch, and every message the
//     session sends decodes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "core/Lockstep.h"
#include "core/LockstepMessage.h"
#include "core/MaskCoding.h"
#include "fuzz/Invariants.h"

using namespace camduel;
using namespace camduel::core;
using namespace camduel::fuzz;
namespace mc = camduel::core::mask_coding;

namespace {

bool onlyZeroAnd255(const std::uint8_t* mask) {
    for (int i = 0; i < mc::maskPixels; ++i)
        if (mask[i] != 0 && mask[i] != 255) return false;
    return true;
}

void maskCoding(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> mask(mc::maskPixels), again(mc::maskPixels), coded;
    if (mc::decodeMask(data, size, mask.data()) != mc::MaskDecodeError::none) return;
    require(onlyZeroAnd255(mask.data()), "a decoded mask holds 0 and 255 only");
    mc::encodeMask(mask.data(), coded);
    require(coded.size() <= mc::maxCodedMaskBytes, "a coding fits the largest size");
    require(coded.size() <= size, "the encoder's coding is no longer than any accepted one");
    require(mc::decodeMask(coded.data(), coded.size(), again.data()) == mc::MaskDecodeError::none,
            "an encoded mask decodes");
    require(again == mask, "an encoded mask decodes to itself");
}

void oneMessage(const std::uint8_t* data, std::size_t size) {
    lockstep::LockstepMessage message, again;
    if (!lockstep::decodeMessage(data, size, message).ok()) return;
    std::vector<std::uint8_t> bytes, coded;
    switch (message.type) {
        case lockstep::MessageType::hello:
            lockstep::encodeHello(message.sender, message.inputDelay, message.hitsToWin, bytes);
            break;
        case lockstep::MessageType::input:
            require(message.mask.size() == static_cast<std::size_t>(mc::maskPixels), "an input holds one mask");
            require(onlyZeroAnd255(message.mask.data()), "an input's mask holds 0 and 255 only");
            mc::encodeMask(message.mask.data(), coded);
            require((message.actions & ~lockstep::knownActions) == 0, "an input's actions are known ones");
            lockstep::encodeInput(message.tick, message.ack, message.digest, message.actions, coded.data(),
                                  coded.size(), bytes);
            break;
        case lockstep::MessageType::heartbeat: lockstep::encodeHeartbeat(message.ack, bytes); break;
        case lockstep::MessageType::bye: lockstep::encodeBye(bytes); break;
    }
    require(bytes.size() <= lockstep::maxMessageBytes, "a message fits the largest size");
    require(lockstep::decodeMessage(bytes.data(), bytes.size(), again).ok(), "an encoded message decodes");
    require(again.type == message.type && again.sender == message.sender && again.inputDelay == message.inputDelay &&
                again.hitsToWin == message.hitsToWin && again.actions == message.actions &&
                again.tick == message.tick && again.ack == message.ack &&
                again.digest.present == message.digest.present && again.digest.tick == message.digest.tick &&
                again.digest.digest == message.digest.digest && again.mask == message.mask,
            "an encoded message decodes to its fields");
}

void session(const std::uint8_t* data, std::size_t size) {
    constexpr int delay = 3;
    constexpr int hitsToWin = 3;
    lockstep::LockstepSettings settings;
    settings.localPlayer = PlayerId::red;
    settings.inputDelay = delay;
    settings.hitsToWin = hitsToWin;
    lockstep::Lockstep lockstep(settings);
    std::vector<std::uint8_t> bytes;
    lockstep::encodeHello(PlayerId::blue, delay, hitsToWin, bytes);
    lockstep.connectionOpened(0.0);
    require(lockstep.receive(bytes.data(), bytes.size(), 0.0).outcome == lockstep::ReceiveOutcome::accepted,
            "the peer's hello is taken");
    const std::vector<std::uint8_t> empty(mc::maskPixels, 0);
    std::vector<std::vector<std::uint8_t>> out;
    lockstep::LockstepMessage sent;
    lockstep::Tick expectedTick = 0;
    // The own input ticks that asked for a rematch, until stepped.
    std::set<lockstep::Tick> ownRematches;
    auto addOwnInputs = [&] {
        while (lockstep.wantsLocalInput()) {
            const lockstep::Tick tick = lockstep.nextLocalInputTick();
            const std::uint8_t actions = tick % 5 == 0 ? lockstep::rematchAction : 0;
            require(lockstep.addLocalMask(empty.data(), actions), "a wanted mask is taken");
            if (actions != 0) ownRematches.insert(tick);
        }
    };
    ByteReader in(data, size);
    double now = 0.0;
    while (in.remaining() > 0) {
        now += 0.01;
        const std::size_t length = in.u16() % (lockstep::maxMessageBytes + 16);
        std::vector<std::uint8_t> message(length < in.remaining() ? length : in.remaining());
        in.fill(message.data(), message.size());
        lockstep.receive(message.data(), message.size(), now);
        require(lockstep.ownAck() >= delay, "our ack is at least the delay");
        require(lockstep.ownAck() >= lockstep.nextStepTick(), "our ack is at least the next step");
        require(lockstep.peerAck() >= delay && lockstep.peerAck() <= lockstep.nextLocalInputTick(),
                "the peer's ack lies between the delay and our next input");
        addOwnInputs();
        require(lockstep.localInputsAhead() <= delay + 1, "at most delay + 1 inputs ahead");
        while (const std::optional<lockstep::StepInputs> step = lockstep.nextStep()) {
            require(step->tick == expectedTick++, "steps come in tick order");
            // Our own (red) masks are empty; the peer's came through the decoder.
            require(onlyZeroAnd255(step->blue.pixels), "the peer's step masks are 0/255");
            require(!ownRematches.count(step->tick) || step->rematch, "an own rematch is stepped as one");
            ownRematches.erase(step->tick);
            lockstep.recordDigest(step->tick, static_cast<std::uint64_t>(step->tick));
            addOwnInputs();
        }
        lockstep.outgoing(now, out);
        for (const std::vector<std::uint8_t>& m : out)
            require(lockstep::decodeMessage(m.data(), m.size(), sent).ok(), "what the session sends decodes");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    maskCoding(data, size);
    oneMessage(data, size);
    session(data, size);
    return 0;
}
