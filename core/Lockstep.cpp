#include "core/Lockstep.h"

#include <algorithm>

#include "core/MaskCoding.h"

namespace camduel::core::lockstep {

namespace {

constexpr Tick maxWireTick = 0xFFFFFFFF;

LockstepSettings clamped(LockstepSettings settings) {
    settings.inputDelay = std::clamp(settings.inputDelay, 0, maxInputDelay);
    settings.maxMessagesPerCall = std::max(settings.maxMessagesPerCall, 1);
    // An int is at most maxHitsToWin: only the lower end needs a bound.
    settings.hitsToWin = std::max(settings.hitsToWin, 0);
    return settings;
}

}  // namespace

Lockstep::Lockstep(const LockstepSettings& settings)
    : settings_(clamped(settings)),
      capacity_(2 * static_cast<Tick>(settings_.inputDelay) + 8),
      nextLocalTick_(settings_.inputDelay),
      ownAck_(settings_.inputDelay),
      peerAck_(settings_.inputDelay),
      nextToSend_(settings_.inputDelay),
      localMasks_(static_cast<std::size_t>(capacity_), std::vector<std::uint8_t>(mask_coding::maskPixels)),
      localCoded_(static_cast<std::size_t>(capacity_)),
      remoteMasks_(static_cast<std::size_t>(capacity_), std::vector<std::uint8_t>(mask_coding::maskPixels)),
      remoteSlotTick_(static_cast<std::size_t>(capacity_), -1),
      localActions_(static_cast<std::size_t>(capacity_), 0),
      remoteActions_(static_cast<std::size_t>(capacity_), 0),
      emptyMask_(mask_coding::maskPixels, 0),
      // Own digests wait up to 2 D + 2 ticks for the peer's and the peer's
      // may come up to 2 D + 1 ahead: twice the mask window covers both.
      digests_(static_cast<std::size_t>(2 * capacity_)) {
    for (std::vector<std::uint8_t>& coded : localCoded_) coded.reserve(mask_coding::maxCodedMaskBytes);
    encoded_.reserve(maxMessageBytes);
}

bool Lockstep::wantsLocalInput() const {
    return nextLocalTick_ - nextStepTick_ <= settings_.inputDelay && nextLocalTick_ <= maxWireTick;
}

bool Lockstep::addLocalMask(const std::uint8_t* mask, std::uint8_t actions) {
    if (!wantsLocalInput() || (actions & ~knownActions) != 0) return false;
    // The slot still holds an input the peer may lack: keep it for a resend.
    if (nextLocalTick_ - peerAck_ >= capacity_) return false;
    const std::size_t slot = slotOf(nextLocalTick_);
    // Stepped as the peer will decode it, 0 or 255, so both games see the
    // same bytes: decoding the coding gives exactly that (and fills runs a
    // whole run at a time).
    mask_coding::encodeMask(mask, localCoded_[slot]);
    const std::vector<std::uint8_t>& coded = localCoded_[slot];
    if (mask_coding::decodeMask(coded.data(), coded.size(), localMasks_[slot].data()) !=
        mask_coding::MaskDecodeError::none)
        return false;  // cannot happen: the encoder's codings decode
    localActions_[slot] = rematchRequested_ ? static_cast<std::uint8_t>(actions | rematchAction) : actions;
    rematchRequested_ = false;
    ++nextLocalTick_;
    return true;
}

ConstMaskView Lockstep::viewOf(const std::vector<std::uint8_t>& mask) const {
    return ConstMaskView{mask.data(), mask_coding::maskWidth, mask_coding::maskHeight, mask_coding::maskWidth, 0, 0};
}

std::optional<StepInputs> Lockstep::nextStep() {
    if (state_ != SessionState::running) return std::nullopt;
    const Tick tick = nextStepTick_;
    const std::vector<std::uint8_t>* own = &emptyMask_;
    const std::vector<std::uint8_t>* peer = &emptyMask_;
    std::uint8_t actions = 0;
    if (tick >= settings_.inputDelay) {
        const std::size_t slot = slotOf(tick);
        if (tick >= nextLocalTick_ || remoteSlotTick_[slot] != tick) return std::nullopt;
        own = &localMasks_[slot];
        peer = &remoteMasks_[slot];
        actions = localActions_[slot] | remoteActions_[slot];
    }
    ++nextStepTick_;
    const bool ownIsRed = settings_.localPlayer == PlayerId::red;
    return StepInputs{tick, viewOf(ownIsRed ? *own : *peer), viewOf(ownIsRed ? *peer : *own),
                      (actions & rematchAction) != 0};
}

Lockstep::DigestSlot* Lockstep::digestSlot(Tick tick) {
    DigestSlot& slot = digests_[static_cast<std::size_t>(tick % static_cast<Tick>(digests_.size()))];
    if (slot.tick > tick) return nullptr;
    if (slot.tick < tick) slot = DigestSlot{tick};
    return &slot;
}

void Lockstep::compareDigests(const DigestSlot& slot) {
    if (!slot.hasOwn || !slot.hasPeer) return;
    ++comparedDigests_;
    if (slot.own == slot.peer) return;
    if (!outOfStepTick_ || slot.tick < *outOfStepTick_) outOfStepTick_ = slot.tick;
}

bool Lockstep::recordDigest(Tick tick, std::uint64_t digest) {
    if (tick < 0 || tick >= nextStepTick_) return false;
    DigestSlot* slot = digestSlot(tick);
    if (slot == nullptr || slot->hasOwn) return false;
    slot->hasOwn = true;
    slot->own = digest;
    compareDigests(*slot);
    return true;
}

DigestAt Lockstep::digestToSend(Tick inputTick) const {
    // The input for tick t is made just before stepping t - D, so the digest
    // of t - D - 1 is the newest one the caller has recorded by then.
    const Tick tick = inputTick - settings_.inputDelay - 1;
    if (tick < 0) return {};
    const DigestSlot& slot = digests_[static_cast<std::size_t>(tick % static_cast<Tick>(digests_.size()))];
    if (slot.tick != tick || !slot.hasOwn) return {};
    return DigestAt{true, static_cast<std::uint32_t>(tick), slot.own};
}

void Lockstep::connectionOpened(double now) {
    if (!firstOpened_) firstOpened_ = now;
    helloDue_ = true;
    // Whatever was in flight may be lost: start again from the peer's need.
    nextToSend_ = peerAck_;
    lastAckProgress_ = now;
}

void Lockstep::takeAck(Tick ack, double now) {
    // Acks only grow on the peer's side; a smaller one is older news.
    if (ack > peerAck_) {
        peerAck_ = ack;
        lastAckProgress_ = now;
    }
}

ReceiveResult Lockstep::receive(const std::uint8_t* data, std::size_t size, double now) {
    ReceiveResult result;
    result.decode = decodeMessage(data, size, incoming_);
    if (!result.decode.ok()) {
        result.outcome = ReceiveOutcome::malformed;
        return result;
    }
    if (state_ == SessionState::peerGone || state_ == SessionState::refused) {
        result.outcome = ReceiveOutcome::ignored;
        return result;
    }
    lastHeard_ = now;
    const LockstepMessage& message = incoming_;
    switch (message.type) {
        case MessageType::hello:
            peerHello_ = PeerHello{message.sender, message.inputDelay, message.hitsToWin};
            if (message.sender != peerPlayer())
                helloMismatch_ = HelloField::player;
            else if (message.inputDelay != settings_.inputDelay)
                helloMismatch_ = HelloField::inputDelay;
            else if (message.hitsToWin != static_cast<std::uint32_t>(settings_.hitsToWin))
                helloMismatch_ = HelloField::hitsToWin;
            if (helloMismatch_ != HelloField::none) {
                state_ = SessionState::refused;
                result.outcome = ReceiveOutcome::helloMismatch;
                return result;
            }
            state_ = SessionState::running;
            return result;
        case MessageType::bye: state_ = SessionState::peerGone; return result;
        case MessageType::heartbeat:
        case MessageType::input: break;
    }
    // Until the hello, the peer's player and delay are unknown: nothing it
    // sends can be placed. Its ack then stays put, which tells it to resend.
    if (state_ != SessionState::running) {
        result.outcome = ReceiveOutcome::beforeHello;
        return result;
    }
    const Tick ack = message.ack;
    if (ack < settings_.inputDelay || ack > nextLocalTick_) {
        result.outcome = ReceiveOutcome::badAck;
        return result;
    }
    if (message.type == MessageType::input) {
        const Tick tick = message.tick;
        // Under the delay every input is empty by rule; past the window the
        // peer is further ahead than the protocol allows.
        if (tick < settings_.inputDelay || tick >= nextStepTick_ + capacity_ - 1) {
            result.outcome = ReceiveOutcome::tickOutOfWindow;
            return result;
        }
        // Input t carries the digest of t - D - 1 and no other: a peer cannot
        // park digests of far ticks in our slots.
        if (message.digest.present && message.digest.tick != tick - settings_.inputDelay - 1) {
            result.outcome = ReceiveOutcome::badDigestTick;
            return result;
        }
        takeAck(ack, now);
        if (message.digest.present) {
            DigestSlot* slot = digestSlot(message.digest.tick);
            // A resent input carries the digest again: the first one counts.
            if (slot != nullptr && !slot->hasPeer) {
                slot->hasPeer = true;
                slot->peer = message.digest.digest;
                compareDigests(*slot);
            }
        }
        const std::size_t slot = slotOf(tick);
        if (tick < ownAck_ || remoteSlotTick_[slot] == tick) {
            result.outcome = ReceiveOutcome::duplicate;
            return result;
        }
        // Both buffers hold maskPixels bytes: the slot takes the decoded mask
        // and the next decode reuses the slot's old memory.
        remoteMasks_[slot].swap(incoming_.mask);
        remoteSlotTick_[slot] = tick;
        remoteActions_[slot] = message.actions;
        while (remoteSlotTick_[slotOf(ownAck_)] == ownAck_) ++ownAck_;
        return result;
    }
    takeAck(ack, now);
    return result;
}

void Lockstep::addMessage(std::vector<std::vector<std::uint8_t>>& messages) { messages.push_back(encoded_); }

void Lockstep::addInput(Tick tick, double now, std::vector<std::vector<std::uint8_t>>& messages) {
    const std::vector<std::uint8_t>& coded = localCoded_[slotOf(tick)];
    encodeInput(static_cast<std::uint32_t>(tick), static_cast<std::uint32_t>(ownAck_), digestToSend(tick),
                localActions_[slotOf(tick)], coded.data(), coded.size(), encoded_);
    addMessage(messages);
    lastAckSent_ = now;
    ackSentOnce_ = true;
}

void Lockstep::outgoing(double now, std::vector<std::vector<std::uint8_t>>& messages) {
    messages.clear();
    if (leaving_) {
        if (!byeSent_) {
            encodeBye(encoded_);
            addMessage(messages);
            byeSent_ = true;
        }
        return;
    }
    if (state_ == SessionState::peerGone || state_ == SessionState::refused) return;
    const std::size_t limit = static_cast<std::size_t>(settings_.maxMessagesPerCall);

    // The hello again while the peer has taken none of our inputs: it may
    // have been lost, and the peer places no input before it.
    const bool helloUnconfirmed = peerAck_ == settings_.inputDelay && nextLocalTick_ > settings_.inputDelay;
    if (helloDue_ || (helloUnconfirmed && now - lastHelloSent_ >= settings_.heartbeatInterval)) {
        encodeHello(settings_.localPlayer, settings_.inputDelay, static_cast<std::uint32_t>(settings_.hitsToWin),
                    encoded_);
        addMessage(messages);
        helloDue_ = false;
        lastHelloSent_ = now;
    }

    if (nextToSend_ > peerAck_ && now - lastAckProgress_ >= settings_.resendAfter) {
        nextToSend_ = peerAck_;
        lastAckProgress_ = now;
    }
    nextToSend_ = std::max(nextToSend_, peerAck_);
    // Nothing was outstanding: the wait for an ack starts with this send.
    if (nextToSend_ == peerAck_) lastAckProgress_ = now;
    while (nextToSend_ < nextLocalTick_ && messages.size() < limit) {
        addInput(nextToSend_, now, messages);
        ++nextToSend_;
    }

    if (heartbeatDue(now) && messages.size() < limit) {
        encodeHeartbeat(static_cast<std::uint32_t>(ownAck_), encoded_);
        addMessage(messages);
        lastAckSent_ = now;
        ackSentOnce_ = true;
    }
}

double Lockstep::peerSilentFor(double now) const {
    if (lastHeard_) return now - *lastHeard_;
    if (firstOpened_) return now - *firstOpened_;
    return 0.0;
}

bool Lockstep::heartbeatDue(double now) const {
    return !ackSentOnce_ || now - lastAckSent_ >= settings_.heartbeatInterval;
}

}  // namespace camduel::core::lockstep
