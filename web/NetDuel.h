#pragma once

// The page's side of a duel between two pages: one lockstep session over
// the page's game. The page hands it its camera's frames (segmented here by
// the local player's rule alone into the newest own mask, and kept for the
// calibration view), the messages that arrive and the ticks of its 30 per
// second clock; it steps the game from both players' masks in tick order and
// gives the messages to send.
//
// Provides: NetDuel.
// Relies on: web/WebGame and the core's lockstep session and state digest.
// Limits: one page thread calls everything. The transport, the signalling and
// the clock are the page's. Memory is fixed once constructed (the session's
// masks, two scratch masks and the arena frame).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Lockstep.h"
#include "web/WebGame.h"

namespace camduel::web {

class NetDuel {
public:
    // The game's match (started before this) is the one both pages must play.
    NetDuel(WebGame& web, core::PlayerId localPlayer, int inputDelay);

    // The page's frame buffer holds the camera's newest frame: its own
    // player's mask becomes the next input, and the calibration view shows it.
    void takeCameraFrame();
    // One tick of the page's clock: the newest own mask becomes the input of
    // each tick the session wants one for; when the camera gave no frame since
    // the last tick, the last mask again (a slow camera repeats, a fast one's
    // extra frames are dropped, so the delay stays as set).
    void clockTick();
    // Steps the next tick once both masks of it are here and records the
    // state's digest; returns the tick stepped, or -1 when the peer's input
    // is not here yet (or the session is over or out of step).
    double stepNext();

    // The channel (re)opened.
    void connectionOpened(double now) { session.connectionOpened(now); }
    // Room for an arriving message of `size` bytes (at most maxMessageBytes;
    // null for more), which receive() then reads.
    std::uint8_t* incomingBuffer(std::size_t size);
    // The message put into incomingBuffer; its outcome.
    core::lockstep::ReceiveOutcome receive(std::size_t size, double now);
    // The messages to send now, in order.
    const std::vector<std::vector<std::uint8_t>>& outgoing(double now);
    void leave() { session.leave(); }
    // A rematch, on both pages at the tick of the next own input.
    void requestRematch() { session.requestRematch(); }

    [[nodiscard]] const core::lockstep::Lockstep& lockstep() const { return session; }
    // The last step's two masks as one 320x240 RGB frame: (255,0,0) where red
    // alone is set, (0,0,255) where blue alone is, (100,100,100) where neither
    // is. Where both are set it is red: the players overlap there, and a
    // replay of these frames sees only red at those pixels.
    [[nodiscard]] const std::vector<std::uint8_t>& arenaFrame() const { return arena; }

private:
    void fillArena(const core::lockstep::StepInputs& inputs);

    WebGame& web;
    core::lockstep::Lockstep session;
    std::vector<std::uint8_t> ownMask, otherScratch;
    std::vector<std::uint8_t> incoming;
    std::vector<std::vector<std::uint8_t>> toSend;
    std::vector<std::uint8_t> arena;
};

}  // namespace camduel::web
