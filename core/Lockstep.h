#pragma once

// One side of a two-page duel stepped in lockstep: each page adds its own
// player's mask for each tick, sends it to the other page, and steps the
// shared game only once it holds both masks of the next tick, so both pages
// make the same steps in the same order. Pure bookkeeping: the caller owns
// the game, the camera, the clock (times are seconds passed in as numbers)
// and the channel (reliable and ordered, but it may close and reopen).
//
// Provides: LockstepSettings, Lockstep (local input and its actions, next
// step's masks and actions, outgoing and incoming messages, state digests and
// the out-of-step tick, heartbeats and the peer's silence, bye), StepInputs,
// ReceiveResult, HelloField and PeerHello (what a peer's hello said and
// which field of a refused one did not fit).
// Relies on: core/LockstepMessage, core/MaskCoding, core/BlobFinder
// (ConstMaskView), core/Player (PlayerId) and the C++17 library.
// Limits: one peer per session, one thread at a time. Memory is fixed at
// construction: 2 * (2 * inputDelay + 8) masks and action bytes, and half
// as many codings;
// nothing a peer sends sizes it. A session runs one game from tick 0: a peer that restarts its page
// needs a new session on both sides.
//
// Ticks and delay: with an input delay of D, a page's own mask for tick t is
// taken when it is about to step tick t - D, so ticks 0 .. D-1 step with two
// empty masks on both pages, without waiting for anything but the peer's
// hello.
//
// The caller's loop, once per tick of its own 30 ticks/s clock:
//   1. hand every received message to receive();
//   2. while wantsLocalInput(): addLocalMask() with the camera's newest mask;
//      when the camera gave none since the last tick, the last mask again;
//      masks the camera gave in between are dropped. This keeps exactly
//      D + 1 own inputs ahead of the next step (localInputsAhead()), so a
//      slow camera does not stall the game and a fast one cannot make the
//      delay grow;
//   3. nextStep(): when it gives masks, first game.rematch() if it says
//      rematch, then step the game with the masks and
//      recordDigest(tick, stateDigest(game)); when it gives nothing the
//      game waits for the peer (after a wait the caller may step several
//      ticks at once, repeating 2 and 3, to catch up with its clock);
//   4. send what outgoing() gives.
// On every reopening of the channel: connectionOpened().
//
// Matches: both pages play the same match (settings' hitsToWin, checked by
// the hello), started by the caller on its game before tick 0. A rematch
// rides on an own input (addLocalMask's actions or requestRematch()) and is
// applied on both pages before that input's tick is stepped, so both games
// restart the match on the same tick.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/BlobFinder.h"
#include "core/LockstepMessage.h"
#include "core/Player.h"

namespace camduel::core::lockstep {

using Tick = std::int64_t;

struct LockstepSettings {
    PlayerId localPlayer = PlayerId::red;
    // Ticks between taking a mask and stepping it, 0 .. maxInputDelay; both
    // pages must use the same.
    int inputDelay = 3;
    // At most this many messages per outgoing() call.
    int maxMessagesPerCall = 8;
    // Seconds: a heartbeat (with our ack) when no ack went out for this long.
    double heartbeatInterval = 0.1;
    // Seconds the peer's ack may stay below what we sent before we send
    // again from that ack (the channel dropped something).
    double resendAfter = 0.25;
    // The match both pages play: its hits to win, 0 for none (under 0 is
    // taken as 0); both pages must use the same.
    int hitsToWin = 0;
};

enum class SessionState {
    waitingForPeer,  // no hello from the peer yet: nothing steps
    running,
    peerGone,  // the peer said bye
    refused,   // the peer's hello does not fit: same player, another delay or match
};

// The first field of a refused hello that did not fit ours, checked in this
// order.
enum class HelloField { none, player, inputDelay, hitsToWin };

// What the peer's last hello said.
struct PeerHello {
    PlayerId player = PlayerId::red;
    int inputDelay = 0;
    std::uint32_t hitsToWin = 0;
};

enum class ReceiveOutcome {
    accepted,
    duplicate,        // an input we already hold: ignored
    malformed,        // did not decode (see the decode result)
    beforeHello,      // an input or heartbeat before the peer's hello: ignored
    helloMismatch,    // the hello names our own player, another delay or another match: the session is
                      // refused (see helloMismatch())
    tickOutOfWindow,  // an input for a tick under the delay or too far ahead: ignored
    badAck,           // an ack of inputs we never made: the message is ignored
    badDigestTick,    // input t with a digest of another tick than t - D - 1: ignored
    ignored,          // the session is over (peer gone or refused)
};

struct ReceiveResult {
    ReceiveOutcome outcome = ReceiveOutcome::accepted;
    DecodeResult decode;
};

// The masks of one tick, red and blue, each 320x240 with packed rows and
// bytes 0 or 255, and what the game does before stepping them. The views
// stay valid until the next call of nextStep, addLocalMask or receive.
struct StepInputs {
    Tick tick = 0;
    ConstMaskView red;
    ConstMaskView blue;
    // Either player's input for this tick asked for a rematch: the caller
    // applies game.rematch() before stepping the masks.
    bool rematch = false;
};

class Lockstep {
public:
    // Settings out of range are clamped (delay 0 .. maxInputDelay, at least
    // one message per call).
    explicit Lockstep(const LockstepSettings& settings);

    [[nodiscard]] PlayerId localPlayer() const { return settings_.localPlayer; }
    [[nodiscard]] int inputDelay() const { return settings_.inputDelay; }
    [[nodiscard]] int hitsToWin() const { return settings_.hitsToWin; }
    [[nodiscard]] SessionState state() const { return state_; }
    // After a refused hello, its first field that differed from ours; none
    // before.
    [[nodiscard]] HelloField helloMismatch() const { return helloMismatch_; }
    // The peer's last well-formed hello, refused or not.
    [[nodiscard]] const std::optional<PeerHello>& peerHello() const { return peerHello_; }

    // Local input.
    // The tick the next local mask is for (starts at the delay).
    [[nodiscard]] Tick nextLocalInputTick() const { return nextLocalTick_; }
    // Own inputs added for the next step and later: D + 1 when the caller
    // follows the loop above, D just after a step.
    [[nodiscard]] Tick localInputsAhead() const { return nextLocalTick_ - nextStepTick_; }
    [[nodiscard]] bool wantsLocalInput() const;
    // Takes the mask (320x240 packed bytes, any non-zero byte set) and the
    // actions (knownActions bits, e.g. rematchAction) for
    // nextLocalInputTick(): both pages apply the actions before stepping that
    // tick, and a resent input carries them again. Returns false and takes
    // nothing when no input is wanted, when the peer has not acknowledged
    // enough older inputs to free their place (the peer is far behind), or
    // when the actions hold an unknown bit.
    bool addLocalMask(const std::uint8_t* mask, std::uint8_t actions = 0);
    // The next own input taken asks for a rematch, whatever actions
    // addLocalMask gives with it. Asking again before then asks once.
    void requestRematch() { rematchRequested_ = true; }
    [[nodiscard]] bool rematchRequested() const { return rematchRequested_; }

    // Stepping.
    [[nodiscard]] Tick nextStepTick() const { return nextStepTick_; }
    // The next tick's masks once both are here (and the peer's hello), else
    // nothing; each tick is given once, in order.
    std::optional<StepInputs> nextStep();
    // The state digest after stepping `tick` (a tick nextStep gave). Compared
    // with the peer's for the same tick when both are known; a difference
    // makes the session out of step. Returns false for a tick not stepped,
    // one recorded already or one too old to compare.
    bool recordDigest(Tick tick, std::uint64_t digest);
    // The first tick whose digests differ, once one did.
    [[nodiscard]] std::optional<Tick> outOfStepTick() const { return outOfStepTick_; }
    // How many ticks had both digests compared so far.
    [[nodiscard]] long comparedDigests() const { return comparedDigests_; }

    // The network.
    // The channel (re)opened: a hello goes out first, then every input from
    // the first one the peer lacked by its last ack.
    void connectionOpened(double now);
    // One message as it came from the peer.
    ReceiveResult receive(const std::uint8_t* data, std::size_t size, double now);
    // Replaces `messages` with what to send now, in order, at most
    // maxMessagesPerCall: a hello when due (after each opening, and every
    // heartbeatInterval while the peer has taken none of our inputs, since
    // it places none before our hello), inputs the peer has not been
    // sent (or, after a reopening or a stalled ack, not acknowledged), and a
    // heartbeat when no ack went out for heartbeatInterval. After leave(),
    // a bye once and then nothing.
    void outgoing(double now, std::vector<std::vector<std::uint8_t>>& messages);
    // We leave: the next outgoing() sends bye.
    void leave() { leaving_ = true; }

    // Seconds since the peer's last well-formed message (since the first
    // connectionOpened when none came yet; 0 before that).
    [[nodiscard]] double peerSilentFor(double now) const;
    [[nodiscard]] bool heartbeatDue(double now) const;
    // The first tick whose input we lack from the peer (our ack), and the
    // first tick the peer lacked from us by its last ack.
    [[nodiscard]] Tick ownAck() const { return ownAck_; }
    [[nodiscard]] Tick peerAck() const { return peerAck_; }

private:
    struct DigestSlot {
        Tick tick = -1;
        bool hasOwn = false;
        bool hasPeer = false;
        std::uint64_t own = 0;
        std::uint64_t peer = 0;
    };

    [[nodiscard]] std::size_t slotOf(Tick tick) const { return static_cast<std::size_t>(tick % capacity_); }
    [[nodiscard]] PlayerId peerPlayer() const { return opponentOf(settings_.localPlayer); }
    [[nodiscard]] ConstMaskView viewOf(const std::vector<std::uint8_t>& mask) const;
    // The slot for `tick`, emptied when it held an older tick; null when it
    // holds a newer one (the tick is too old to compare).
    DigestSlot* digestSlot(Tick tick);
    void compareDigests(const DigestSlot& slot);
    [[nodiscard]] DigestAt digestToSend(Tick inputTick) const;
    // Takes the peer's ack, checked to lie between the delay and our next input.
    void takeAck(Tick ack, double now);
    void addInput(Tick tick, double now, std::vector<std::vector<std::uint8_t>>& messages);
    void addMessage(std::vector<std::vector<std::uint8_t>>& messages);

    LockstepSettings settings_;
    // Ticks of masks kept: enough for D + 1 own inputs ahead and D + 1 more
    // the peer may not have acknowledged yet, and the peer's inputs up to
    // 2 D + 1 ticks ahead of our next step.
    Tick capacity_;
    SessionState state_ = SessionState::waitingForPeer;

    Tick nextLocalTick_;
    Tick nextStepTick_ = 0;
    Tick ownAck_;
    Tick peerAck_;
    // The next own input to send, unless the peer's ack asks for older ones.
    Tick nextToSend_;

    std::vector<std::vector<std::uint8_t>> localMasks_, localCoded_;
    std::vector<std::vector<std::uint8_t>> remoteMasks_;
    std::vector<Tick> remoteSlotTick_;  // the tick each remote slot holds, -1 none
    // The actions of each slot's input, own and the peer's.
    std::vector<std::uint8_t> localActions_, remoteActions_;
    bool rematchRequested_ = false;
    HelloField helloMismatch_ = HelloField::none;
    std::optional<PeerHello> peerHello_;
    std::vector<std::uint8_t> emptyMask_;
    std::vector<DigestSlot> digests_;
    std::optional<Tick> outOfStepTick_;
    long comparedDigests_ = 0;

    bool helloDue_ = true;
    double lastHelloSent_ = 0.0;
    double lastAckSent_ = 0.0;
    bool ackSentOnce_ = false;
    double lastAckProgress_ = 0.0;
    std::optional<double> lastHeard_;
    std::optional<double> firstOpened_;
    bool leaving_ = false;
    bool byeSent_ = false;

    // Reused from message to message.
    LockstepMessage incoming_;
    std::vector<std::uint8_t> encoded_;
};

}  // namespace camduel::core::lockstep
