// What the module shows the page's scripts for a duel between two pages
// (embind): the NetDuel class over a Game, the session's states and a
// message's outcomes by name.

#include <emscripten/bind.h>

#include <string>

#include "web/JsValues.h"
#include "web/NetDuel.h"

namespace camduel::web {

namespace {

using core::lockstep::ReceiveOutcome;
using core::lockstep::SessionState;
using emscripten::val;

// The page owns the object made here and must call delete() on it, as embind does not free it when
// the JavaScript handle is dropped. NetDuel keeps a reference to web, so the WebGame has to
// outlive it.
NetDuel* makeNetDuel(WebGame& web, core::PlayerId localPlayer, int inputDelay) {
    return new NetDuel(web, localPlayer, inputDelay);
}

// Room for an arriving message, or null when it is longer than any message.
val incomingBuffer(NetDuel& net, int size) {
    // The page's number is signed, so it is tested before the cast: -1 would turn into a huge
    // std::size_t. Sizes that are too large are left to the member function, which answers with a
    // null pointer.
    if (size < 1) return val::null();
    std::uint8_t* bytes = net.incomingBuffer(static_cast<std::size_t>(size));
    if (bytes == nullptr) return val::null();
    // Each call hands out the start of the same buffer. The page therefore fills the view and
    // calls receive with the same size before it asks for room again, or the second message
    // overwrites the first.
    return byteView(bytes, static_cast<std::size_t>(size));
}

// A size below 1 is answered here, so the session doesn't see it and its state stays as it was.
ReceiveOutcome receive(NetDuel& net, int size, double now) {
    if (size < 1) return ReceiveOutcome::malformed;
    return net.receive(static_cast<std::size_t>(size), now);
}

// Copies, so the page may send them after the module's memory has moved.
val outgoing(NetDuel& net, double now) {
    val messages = val::array();
    // Calling slice on the view makes a Uint8Array with memory of its own. The view alone would
    // show a list that the next call to outgoing may rewrite.
    for (const std::vector<std::uint8_t>& message : net.outgoing(now))
        messages.call<void>("push", byteView(message.data(), message.size()).call<val>("slice"));
    return messages;
}

// This is a view and not a copy: the next step that runs paints over the same bytes, so a page
// that wants to keep a frame has to copy it first.
val arenaFrame(NetDuel& net) { return byteView(net.arenaFrame().data(), net.arenaFrame().size()); }

SessionState state(NetDuel& net) { return net.lockstep().state(); }
// Ticks cross as doubles, which hold whole numbers exactly up to 2^53, so the page can compare
// them directly with what stepNext returns.
double nextLocalInputTick(NetDuel& net) { return static_cast<double>(net.lockstep().nextLocalInputTick()); }
double nextStepTick(NetDuel& net) { return static_cast<double>(net.lockstep().nextStepTick()); }
int inputDelay(NetDuel& net) { return net.lockstep().inputDelay(); }
// The first tick whose digests differed, or -1.
double outOfStepTick(NetDuel& net) {
    // Presence is tested and not the value, so a difference at tick 0 is reported as 0 and not
    // mistaken for none.
    const auto tick = net.lockstep().outOfStepTick();
    return tick ? static_cast<double>(*tick) : -1.0;
}
// What the refused hello of the other page differed in: "player", "delay",
// "match" or "" (none), and what it said.
val helloMismatch(NetDuel& net) {
    using core::lockstep::HelloField;
    const core::lockstep::Lockstep& session = net.lockstep();
    val result = val::object();
    const HelloField field = session.helloMismatch();
    result.set("field", std::string(field == HelloField::player       ? "player"
                                    : field == HelloField::inputDelay ? "delay"
                                    : field == HelloField::hitsToWin  ? "match"
                                                                      : ""));
    // Without a hello from the peer these two properties are left out and read as undefined on the
    // page, while "field" is always set.
    if (session.peerHello()) {
        result.set("delay", session.peerHello()->inputDelay);
        result.set("hitsToWin", static_cast<double>(session.peerHello()->hitsToWin));
    }
    return result;
}
double comparedDigests(NetDuel& net) { return static_cast<double>(net.lockstep().comparedDigests()); }
// The page supplies the time here as it does for receive and outgoing, so all of them must be
// given readings of one clock.
double peerSilentFor(NetDuel& net, double now) { return net.lockstep().peerSilentFor(now); }

}  // namespace

EMSCRIPTEN_BINDINGS(net) {
    using namespace emscripten;

    // Embind hands enum values over as objects, so the page compares with
    // Module.SessionState.running and not with a string or a number.
    enum_<SessionState>("SessionState")
        .value("waitingForPeer", SessionState::waitingForPeer)
        .value("running", SessionState::running)
        .value("peerGone", SessionState::peerGone)
        .value("refused", SessionState::refused);
    enum_<ReceiveOutcome>("ReceiveOutcome")
        .value("accepted", ReceiveOutcome::accepted)
        .value("duplicate", ReceiveOutcome::duplicate)
        .value("malformed", ReceiveOutcome::malformed)
        .value("beforeHello", ReceiveOutcome::beforeHello)
        .value("helloMismatch", ReceiveOutcome::helloMismatch)
        .value("tickOutOfWindow", ReceiveOutcome::tickOutOfWindow)
        .value("badAck", ReceiveOutcome::badAck)
        .value("badDigestTick", ReceiveOutcome::badDigestTick)
        .value("ignored", ReceiveOutcome::ignored);
    constant("maxInputDelay", core::lockstep::maxInputDelay);

    // Members whose arguments and results embind converts by itself are bound directly. The others
    // go through the free functions above, whose first parameter becomes the JavaScript object the
    // method is called on.
    class_<NetDuel>("NetDuel")
        .constructor(&makeNetDuel, allow_raw_pointers())
        .function("takeCameraFrame", &NetDuel::takeCameraFrame)
        .function("clockTick", &NetDuel::clockTick)
        .function("stepNext", &NetDuel::stepNext)
        .function("connectionOpened", &NetDuel::connectionOpened)
        .function("incomingBuffer", &incomingBuffer)
        .function("receive", &receive)
        .function("outgoing", &outgoing)
        .function("leave", &NetDuel::leave)
        .function("requestRematch", &NetDuel::requestRematch)
        .function("helloMismatch", &helloMismatch)
        .function("arenaFrame", &arenaFrame)
        .function("state", &state)
        .function("nextStepTick", &nextStepTick)
        .function("nextLocalInputTick", &nextLocalInputTick)
        .function("inputDelay", &inputDelay)
        .function("outOfStepTick", &outOfStepTick)
        .function("comparedDigests", &comparedDigests)
        .function("peerSilentFor", &peerSilentFor);
}

}  // namespace camduel::web
