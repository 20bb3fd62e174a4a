// Two lockstep sessions wired back to back through encoded messages, each
// with its own duel game, camera and clock, over a simulated channel (with
// latency, lost messages and closings): both pages step the same ticks with
// the same masks in the same order, their games' digests agree, each
// page's own masks reach both games D ticks later, and neither the delay
// nor the inputs held ahead grow; in a match, a rematch one page asks for
// mid-game restarts it on the same tick on both. Then the session on its
// own: what it refuses from a peer (another match included), the actions an
// input carries, out of step on a planted difference, heartbeats, the peer's
// silence and bye.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/DemoDuel.h"
#include "core/DuelGame.h"
#include "core/Lockstep.h"
#include "core/LockstepMessage.h"
#include "core/MaskCoding.h"
#include "core/StateDigest.h"

using namespace camduel::core;
using namespace camduel::core::lockstep;
namespace mc = camduel::core::mask_coding;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Messages = std::vector<Bytes>;

// A mask's identity in the records (the library's string hash: fast, and
// any hash tells equal masks from different ones well enough here).
std::uint64_t hashOf(const std::uint8_t* bytes) {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(mc::maskPixels)));
}

const std::uint64_t kEmptyHash = hashOf(Bytes(mc::maskPixels, 0).data());

// A page's camera: frame k of the demo duel (two wedges that move, aim and
// fire), of which the page keeps its own player's mask.
class DemoCamera {
public:
    explicit DemoCamera(PlayerId player) : player_(player) {}
    const Bytes& mask(int frame) {
        if (frame == frame_) return mask_;
        frame_ = frame;
        drawDemoFrame(frame, rgb_.data());
        Bytes other(mc::maskPixels);
        Bytes& red = player_ == PlayerId::red ? mask_ : other;
        Bytes& blue = player_ == PlayerId::red ? other : mask_;
        segmenter_.segmentInto(RgbView{rgb_.data(), demoWidth, demoHeight, demoWidth * 3}, red.data(), blue.data());
        return mask_;
    }

private:
    PlayerId player_;
    DuelGame segmenter_;
    int frame_ = -1;
    Bytes rgb_ = Bytes(demoFrameBytes);
    Bytes mask_ = Bytes(mc::maskPixels);
};

// What one page does differently on purpose, to be caught as out of step.
struct Tampering {
    enum class Kind { none, wrongDigest, extraBlob } kind = Kind::none;
    PlayerId page = PlayerId::red;
    Tick tick = 0;
};

struct StepRecord {
    Tick tick;
    std::uint64_t red, blue, digest;
    bool rematch;
    bool operator==(const StepRecord& o) const {
        return tick == o.tick && red == o.red && blue == o.blue && digest == o.digest && rematch == o.rematch;
    }
};

LockstepSettings settingsOf(PlayerId player, int delay, int hitsToWin = 0) {
    LockstepSettings settings;
    settings.localPlayer = player;
    settings.inputDelay = delay;
    settings.hitsToWin = hitsToWin;
    return settings;
}

// One page: session, game, camera and clock, run by the loop Lockstep.h
// asks of its caller.
struct Page {
    Page(PlayerId id, int delay, double clockRate, double cameraRate, int hitsToWin)
        : id(id), session(settingsOf(id, delay, hitsToWin)), camera(id), clockRate(clockRate), cameraRate(cameraRate) {
        if (hitsToWin > 0) game.startMatch(hitsToWin);
    }

    // One tick of the page's clock at `now`: inputs, steps (catching up at
    // most a few ticks), messages out.
    void clockTick(double now, const Tampering& tampering, Messages& out) {
        const Tick due = static_cast<Tick>(std::floor(now * clockRate)) + 1;
        if (askRematchAt && now >= *askRematchAt) {
            session.requestRematch();
            askRematchAt.reset();
        }
        for (int step = 0; step < 4 && session.nextStepTick() < due; ++step) {
            while (session.wantsLocalInput()) {
                const Tick tick = session.nextLocalInputTick();
                if (session.rematchRequested()) {
                    rematchInputTick = tick;
                    rematchInputAt = now;
                }
                const Bytes& mask = camera.mask(static_cast<int>(std::floor(now * cameraRate)));
                EXPECT_TRUE(session.addLocalMask(mask.data()));
                Bytes normalised(mask.size());
                for (std::size_t i = 0; i < mask.size(); ++i) normalised[i] = mask[i] != 0 ? 255 : 0;
                added[tick] = hashOf(normalised.data());
            }
            maxAhead = std::max(maxAhead, session.localInputsAhead());
            const std::optional<StepInputs> inputs = session.nextStep();
            if (!inputs) break;
            const bool tampered = tampering.page == id && tampering.tick == inputs->tick;
            ConstMaskView red = inputs->red;
            Bytes changed;
            if (tampered && tampering.kind == Tampering::Kind::extraBlob) {
                // A 6x6 box, over the blob search's smallest area, in the top left corner.
                changed.assign(red.pixels, red.pixels + mc::maskPixels);
                for (int y = 4; y < 10; ++y)
                    for (int x = 4; x < 10; ++x) changed[y * mc::maskWidth + x] = 255;
                red.pixels = changed.data();
            }
            if (inputs->rematch) {
                scoresBeforeRematch.push_back(game.match().score(PlayerId::red) + game.match().score(PlayerId::blue));
                game.rematch();
            }
            game.stepMasks(red, inputs->blue);
            const std::uint64_t digest = stateDigest(game);
            const bool misreport = tampered && tampering.kind == Tampering::Kind::wrongDigest;
            EXPECT_TRUE(session.recordDigest(inputs->tick, misreport ? digest ^ 1 : digest));
            steps.push_back(StepRecord{inputs->tick, hashOf(inputs->red.pixels), hashOf(inputs->blue.pixels), digest,
                                       inputs->rematch});
        }
        session.outgoing(now, out);
    }

    PlayerId id;
    Lockstep session;
    DuelGame game;
    DemoCamera camera;
    double clockRate, cameraRate;
    double nextClock = 0.0;
    std::map<Tick, std::uint64_t> added;  // the mask hash added for each input tick
    std::vector<StepRecord> steps;
    Tick maxAhead = 0;
    int unexpectedOutcomes = 0;
    // Seconds at which the page asks for a rematch, the input tick that
    // carried it, and both scores' sum before each rematch stepped.
    std::optional<double> askRematchAt;
    std::optional<Tick> rematchInputTick;
    double rematchInputAt = -1.0;
    std::vector<int> scoresBeforeRematch;
    // At each reopening: the peer's ack the page knew, and the first input it sent after.
    std::vector<std::pair<Tick, std::optional<Tick>>> resends;
};

struct ChannelSettings {
    double latency = 0.0;                           // seconds, each way
    int dropPercent = 0;                            // of messages, at random, while open
    std::vector<std::pair<double, double>> closed;  // [from, to) in seconds
};

ChannelSettings channel(double latency, int dropPercent = 0, std::vector<std::pair<double, double>> closed = {}) {
    return ChannelSettings{latency, dropPercent, std::move(closed)};
}

// Runs two pages over the channel for `seconds`.
class Duel {
public:
    Duel(int delay, double redClock, double blueClock, double redCamera, double blueCamera, int hitsToWin = 0)
        : red(PlayerId::red, delay, redClock, redCamera, hitsToWin),
          blue(PlayerId::blue, delay, blueClock, blueCamera, hitsToWin) {}

    void run(double seconds, const ChannelSettings& channel, const Tampering& tampering = {}) {
        constexpr double dt = 1.0 / 600;
        bool open = false;
        for (long grid = 0; grid * dt < seconds; ++grid) {
            const double now = grid * dt;
            bool openNow = true;
            for (const auto& [from, to] : channel.closed) openNow = openNow && !(now >= from && now < to);
            if (open && !openNow) {
                // What was in flight is lost with the connection.
                toRed.clear();
                toBlue.clear();
            }
            if (!open && openNow) {
                for (Page* page : {&red, &blue}) {
                    page->session.connectionOpened(now);
                    page->resends.emplace_back(page->session.peerAck(), std::nullopt);
                }
            }
            open = openNow;
            deliver(toRed, red, now);
            deliver(toBlue, blue, now);
            for (Page* page : {&red, &blue}) {
                if (now < page->nextClock) continue;
                page->nextClock += 1.0 / page->clockRate;
                Messages out;
                page->clockTick(now, tampering, out);
                for (const Bytes& message : out) {
                    noteFirstInput(*page, message);
                    if (!open || nextRandom() % 100 < static_cast<unsigned>(channel.dropPercent)) continue;
                    (page == &red ? toBlue : toRed).emplace_back(now + channel.latency, message);
                }
            }
        }
    }

    Page red, blue;

private:
    using Wire = std::deque<std::pair<double, Bytes>>;

    void deliver(Wire& wire, Page& page, double now) {
        while (!wire.empty() && wire.front().first <= now) {
            const ReceiveResult result =
                page.session.receive(wire.front().second.data(), wire.front().second.size(), now);
            const bool expected = result.outcome == ReceiveOutcome::accepted ||
                                  result.outcome == ReceiveOutcome::duplicate ||
                                  result.outcome == ReceiveOutcome::beforeHello;
            page.unexpectedOutcomes += !expected;
            wire.pop_front();
        }
    }

    static void noteFirstInput(Page& page, const Bytes& message) {
        if (page.resends.empty() || page.resends.back().second) return;
        LockstepMessage decoded;
        if (decodeMessage(message.data(), message.size(), decoded).ok() && decoded.type == MessageType::input)
            page.resends.back().second = decoded.tick;
    }

    unsigned nextRandom() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

    Wire toRed, toBlue;
    std::uint32_t state_ = 12345;
};

TEST(Lockstep, TwoPagesStepTheSameTicksWithTheSameMasks) {
    struct Case {
        const char* name;
        int delay;
        double redClock, blueClock;    // ticks per second
        double redCamera, blueCamera;  // frames per second
        ChannelSettings channel;
        int minSteps;  // of 300 clock ticks (285 on a clock 5 % slow)
    };
    const Case cases[] = {
        {"no latency", 3, 30, 30, 30, 30, channel(0), 298},
        {"40 ms each way", 3, 30, 30, 30, 30, channel(0.04), 298},
        {"late delivery: 300 ms each way", 3, 30, 30, 30, 30, channel(0.3), 120},
        {"no input delay, 20 ms each way", 0, 30, 30, 30, 30, channel(0.02), 295},
        {"input delay 8, 100 ms each way", 8, 30, 30, 30, 30, channel(0.1), 298},
        {"blue's camera at 12 frames/s", 3, 30, 30, 30, 12, channel(0.03), 298},
        {"red's camera at 60 frames/s", 3, 30, 30, 60, 30, channel(0.03), 298},
        {"blue's clock 5 % fast", 3, 30, 31.5, 30, 30, channel(0.03), 298},
        {"red's clock 5 % slow", 3, 28.5, 30, 30, 30, channel(0.03), 283},
        {"5 % of messages lost", 3, 30, 30, 30, 30, channel(0.03, 5), 295},
        {"closed for a second, then reopened", 3, 30, 30, 30, 30, channel(0.03, 0, {{4.0, 5.0}}), 295},
        {"closed twice, 10 % lost", 3, 30, 30, 30, 30, channel(0.03, 10, {{2.0, 2.5}, {6.0, 7.0}}), 185},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Duel duel(c.delay, c.redClock, c.blueClock, c.redCamera, c.blueCamera);
        duel.run(10.0, c.channel);
        const Page& red = duel.red;
        const Page& blue = duel.blue;
        EXPECT_GE(static_cast<int>(red.steps.size()), c.minSteps);
        EXPECT_GE(static_cast<int>(blue.steps.size()), c.minSteps);
        const std::size_t common = std::min(red.steps.size(), blue.steps.size());
        for (std::size_t t = 0; t < common; ++t) {
            ASSERT_EQ(red.steps[t], blue.steps[t]) << "tick " << t;
            ASSERT_EQ(red.steps[t].tick, static_cast<Tick>(t));
            const bool delayed = static_cast<int>(t) < c.delay;
            ASSERT_EQ(red.steps[t].red, delayed ? kEmptyHash : red.added.at(static_cast<Tick>(t))) << "tick " << t;
            ASSERT_EQ(red.steps[t].blue, delayed ? kEmptyHash : blue.added.at(static_cast<Tick>(t))) << "tick " << t;
        }
        for (const Page* page : {&red, &blue}) {
            EXPECT_EQ(page->session.state(), SessionState::running);
            EXPECT_FALSE(page->session.outOfStepTick().has_value());
            EXPECT_GE(page->session.comparedDigests(), static_cast<long>(common) - c.delay - 2);
            EXPECT_LE(page->maxAhead, c.delay + 1) << "the delay never grows";
            EXPECT_EQ(page->unexpectedOutcomes, 0);
            // Each reopening resends from the ack the page knew.
            for (std::size_t i = 1; i < page->resends.size(); ++i) {
                ASSERT_TRUE(page->resends[i].second.has_value());
                EXPECT_EQ(*page->resends[i].second, page->resends[i].first);
            }
        }
        // A dropping channel made the duel lose inputs, which came again.
        if (!c.channel.closed.empty()) {
            EXPECT_GT(red.resends.size(), 1u);
        }
    }
}

TEST(Lockstep, APlantedDifferenceIsOutOfStepAtItsTick) {
    struct Case {
        const char* name;
        Tampering tampering;
        ChannelSettings channel;
    };
    const Case cases[] = {
        {"red records a wrong digest", {Tampering::Kind::wrongDigest, PlayerId::red, 120}, channel(0.03)},
        {"blue records a wrong digest, 5 % lost", {Tampering::Kind::wrongDigest, PlayerId::blue, 77}, channel(0.03, 5)},
        {"red's game steps an extra blob", {Tampering::Kind::extraBlob, PlayerId::red, 150}, channel(0.03)},
        {"blue's game steps an extra blob", {Tampering::Kind::extraBlob, PlayerId::blue, 40}, channel(0.03)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Duel duel(3, 30, 30, 30, 30);
        duel.run(8.0, c.channel, c.tampering);
        for (const Page* page : {&duel.red, &duel.blue}) {
            ASSERT_GT(page->steps.size(), static_cast<std::size_t>(c.tampering.tick + 10));
            ASSERT_TRUE(page->session.outOfStepTick().has_value());
            EXPECT_EQ(*page->session.outOfStepTick(), c.tampering.tick);
        }
    }
}

std::vector<Tick> rematchTicks(const Page& page) {
    std::vector<Tick> ticks;
    for (const StepRecord& step : page.steps)
        if (step.rematch) ticks.push_back(step.tick);
    return ticks;
}

// A match to 3 hits (the demo duel scores about one every 50 ticks): one
// page, or both, asks for a rematch mid-game; both pages restart the match
// on the tick of the input that carried the request.
TEST(Lockstep, ARematchHappensOnTheSameTickOnBothPages) {
    struct Case {
        const char* name;
        std::optional<double> redAsks, blueAsks;  // seconds
        ChannelSettings channel;
    };
    const Case cases[] = {
        {"red asks", 4.0, std::nullopt, channel(0.03)},
        {"blue asks, 5 % lost", std::nullopt, 5.5, channel(0.03, 5)},
        // Asked just before the channel closes, the request's input is made
        // and first sent while it is closed (checked below): only the resend
        // after the reopening carries it.
        {"red asks as the channel closes", 3.99, std::nullopt, channel(0.03, 0, {{4.0, 5.0}})},
        {"blue asks as the channel closes", std::nullopt, 3.99, channel(0.03, 0, {{4.0, 5.0}})},
        {"both ask at once, 100 ms each way", 4.0, 4.0, channel(0.1)},
        {"red asks, then blue a second later", 4.0, 5.0, channel(0.03)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Duel duel(3, 30, 30, 30, 30, 3);
        duel.red.askRematchAt = c.redAsks;
        duel.blue.askRematchAt = c.blueAsks;
        duel.run(9.0, c.channel);
        const Page& red = duel.red;
        const Page& blue = duel.blue;
        ASSERT_GT(std::min(red.steps.size(), blue.steps.size()), 200u);
        const std::size_t common = std::min(red.steps.size(), blue.steps.size());
        for (std::size_t t = 0; t < common; ++t) ASSERT_EQ(red.steps[t], blue.steps[t]) << "tick " << t;
        // Each asking page's request rode on one input, and that tick, and
        // no other, was a rematch on both pages.
        std::vector<Tick> expected;
        for (const Page* page : {&red, &blue}) {
            if (!(page == &red ? c.redAsks : c.blueAsks)) continue;
            ASSERT_TRUE(page->rematchInputTick.has_value());
            expected.push_back(*page->rematchInputTick);
            for (const auto& [from, to] : c.channel.closed) {
                EXPECT_GE(page->rematchInputAt, from);
                EXPECT_LT(page->rematchInputAt, to);
            }
        }
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(rematchTicks(red), expected);
        EXPECT_EQ(rematchTicks(blue), expected);
        for (const Page* page : {&red, &blue}) {
            EXPECT_EQ(page->session.state(), SessionState::running);
            EXPECT_FALSE(page->session.outOfStepTick().has_value());
            EXPECT_GE(page->session.comparedDigests(), static_cast<long>(common) - 5);
            EXPECT_EQ(page->unexpectedOutcomes, 0);
            // The match had scored before its first rematch: the rematch
            // changed the game, so the digests compared after it tell.
            ASSERT_FALSE(page->scoresBeforeRematch.empty());
            EXPECT_GT(page->scoresBeforeRematch.front(), 0);
        }
    }
}

// A red session that has the blue peer's hello (unless the case says not),
// to which the case's messages come in order.
TEST(Lockstep, RefusesWhatThePeerCannotHaveSent) {
    Bytes mask;
    const Bytes empty(mc::maskPixels, 0);
    mc::encodeMask(empty.data(), mask);
    auto input = [&mask](std::uint32_t tick, std::uint32_t ack, DigestAt digest = {}) {
        Bytes out;
        encodeInput(tick, ack, digest, 0, mask.data(), mask.size(), out);
        return out;
    };
    auto hello = [](PlayerId player, int delay, std::uint32_t hitsToWin = 0) {
        Bytes out;
        encodeHello(player, delay, hitsToWin, out);
        return out;
    };
    Bytes unknownAction = input(3, 3);
    unknownAction[23] = 0x02;
    Bytes heartbeat;
    encodeHeartbeat(3, heartbeat);
    const Bytes blueHello = hello(PlayerId::blue, 3);
    // Delay 3, capacity 2 * 3 + 8 = 14: inputs for ticks 3 .. 12 fit before the first step.
    struct Case {
        const char* name;
        std::vector<Bytes> messages;
        ReceiveOutcome last;  // the last message's outcome
        SessionState state;
        Tick ownAck;
        HelloField mismatch = HelloField::none;
        int hitsToWin = 0;  // our match
    };
    const Case cases[] = {
        {"an input in the window", {blueHello, input(3, 3)}, ReceiveOutcome::accepted, SessionState::running, 4},
        {"the window's last tick", {blueHello, input(12, 3)}, ReceiveOutcome::accepted, SessionState::running, 3},
        {"past the window", {blueHello, input(13, 3)}, ReceiveOutcome::tickOutOfWindow, SessionState::running, 3},
        {"the farthest tick",
         {blueHello, input(0xFFFFFFFF, 3)},
         ReceiveOutcome::tickOutOfWindow,
         SessionState::running,
         3},
        {"a tick under the delay", {blueHello, input(2, 3)}, ReceiveOutcome::tickOutOfWindow, SessionState::running, 3},
        {"the same input twice",
         {blueHello, input(3, 3), input(3, 3)},
         ReceiveOutcome::duplicate,
         SessionState::running,
         4},
        {"an ack under the delay", {blueHello, input(3, 2)}, ReceiveOutcome::badAck, SessionState::running, 3},
        {"an ack of inputs never made", {blueHello, input(3, 5)}, ReceiveOutcome::badAck, SessionState::running, 3},
        {"a digest of another tick",
         {blueHello, input(5, 3, DigestAt{true, 2, 1})},
         ReceiveOutcome::badDigestTick,
         SessionState::running,
         3},
        {"a digest of a far tick",
         {blueHello, input(5, 3, DigestAt{true, 0xFFFFFFF0, 1})},
         ReceiveOutcome::badDigestTick,
         SessionState::running,
         3},
        {"the digest input t carries",
         {blueHello, input(5, 3, DigestAt{true, 1, 1})},
         ReceiveOutcome::accepted,
         SessionState::running,
         3},
        {"an input before the hello", {input(3, 3)}, ReceiveOutcome::beforeHello, SessionState::waitingForPeer, 3},
        {"a heartbeat before the hello", {heartbeat}, ReceiveOutcome::beforeHello, SessionState::waitingForPeer, 3},
        {"a malformed message",
         {blueHello, Bytes{protocolVersion, 9}},
         ReceiveOutcome::malformed,
         SessionState::running,
         3},
        {"an input with an unknown action",
         {blueHello, unknownAction},
         ReceiveOutcome::malformed,
         SessionState::running,
         3},
        {"a hello from red as well",
         {hello(PlayerId::red, 3)},
         ReceiveOutcome::helloMismatch,
         SessionState::refused,
         3,
         HelloField::player},
        {"a hello with another delay",
         {hello(PlayerId::blue, 4)},
         ReceiveOutcome::helloMismatch,
         SessionState::refused,
         3,
         HelloField::inputDelay},
        {"a hello from red with another delay and match: the player tells",
         {hello(PlayerId::red, 4, 5)},
         ReceiveOutcome::helloMismatch,
         SessionState::refused,
         3,
         HelloField::player},
        {"a hello with a match when we play none",
         {hello(PlayerId::blue, 3, 5)},
         ReceiveOutcome::helloMismatch,
         SessionState::refused,
         3,
         HelloField::hitsToWin},
        {"a hello with no match when we play one",
         {hello(PlayerId::blue, 3)},
         ReceiveOutcome::helloMismatch,
         SessionState::refused,
         3,
         HelloField::hitsToWin,
         5},
        {"a hello with another match",
         {hello(PlayerId::blue, 3, 7)},
         ReceiveOutcome::helloMismatch,
         SessionState::refused,
         3,
         HelloField::hitsToWin,
         5},
        {"a hello with the same match, then an input",
         {hello(PlayerId::blue, 3, 5), input(3, 3)},
         ReceiveOutcome::accepted,
         SessionState::running,
         4,
         HelloField::none,
         5},
        {"inputs after a refusal",
         {hello(PlayerId::blue, 4), input(3, 3)},
         ReceiveOutcome::ignored,
         SessionState::refused,
         3,
         HelloField::inputDelay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lockstep session(settingsOf(PlayerId::red, 3, c.hitsToWin));
        ASSERT_TRUE(session.addLocalMask(empty.data()));  // tick 3: an ack of 4 is one too many
        ReceiveResult result;
        for (const Bytes& message : c.messages) result = session.receive(message.data(), message.size(), 1.0);
        EXPECT_EQ(result.outcome, c.last);
        EXPECT_EQ(session.state(), c.state);
        EXPECT_EQ(session.ownAck(), c.ownAck);
        EXPECT_EQ(session.helloMismatch(), c.mismatch);
    }
}

// A red session in a match with blue's hello: its own inputs for ticks 3 .. 6
// take actions from addLocalMask and requestRematch, blue's inputs bring
// theirs, and each step says rematch when either input of its tick asked.
// Its inputs carry their actions when first sent and when sent again after
// a reopening.
TEST(Lockstep, ActionsRideOnTheirInput) {
    Lockstep session(settingsOf(PlayerId::red, 3, 5));
    const Bytes empty(mc::maskPixels, 0);
    Bytes message, mask;
    mc::encodeMask(empty.data(), mask);
    encodeHello(PlayerId::blue, 3, 5, message);
    session.connectionOpened(0.0);
    ASSERT_EQ(session.receive(message.data(), message.size(), 0.0).outcome, ReceiveOutcome::accepted);

    // Unknown bits are refused and take nothing, the request included.
    session.requestRematch();
    EXPECT_FALSE(session.addLocalMask(empty.data(), 0x02));
    EXPECT_FALSE(session.addLocalMask(empty.data(), rematchAction | 0x80));
    EXPECT_EQ(session.nextLocalInputTick(), 3);
    EXPECT_TRUE(session.rematchRequested());
    // Own actions by tick: 3 asked by the request above, 4 none, 5 by
    // addLocalMask, 6 both ways (one rematch). One input is wanted ahead of
    // each of the steps 0 .. 2, which need nothing from the peer.
    std::vector<Tick> rematches;
    auto step = [&session, &rematches](Tick expected) {
        const std::optional<StepInputs> inputs = session.nextStep();
        ASSERT_TRUE(inputs.has_value()) << "tick " << expected;
        ASSERT_EQ(inputs->tick, expected);
        if (inputs->rematch) rematches.push_back(inputs->tick);
    };
    ASSERT_TRUE(session.addLocalMask(empty.data()));
    EXPECT_FALSE(session.rematchRequested());
    step(0);
    ASSERT_TRUE(session.addLocalMask(empty.data()));
    step(1);
    ASSERT_TRUE(session.addLocalMask(empty.data(), rematchAction));
    step(2);
    session.requestRematch();
    ASSERT_TRUE(session.addLocalMask(empty.data(), rematchAction));
    const std::map<Tick, std::uint8_t> ownActions = {{3, 1}, {4, 0}, {5, 1}, {6, 1}};

    auto sentActions = [&session](double now) {
        Messages out;
        session.outgoing(now, out);
        std::map<Tick, std::uint8_t> actions;
        LockstepMessage decoded;
        for (const Bytes& m : out) {
            EXPECT_TRUE(decodeMessage(m.data(), m.size(), decoded).ok());
            if (decoded.type == MessageType::input) actions[decoded.tick] = decoded.actions;
        }
        return actions;
    };
    EXPECT_EQ(sentActions(0.0), ownActions);
    session.connectionOpened(0.5);
    EXPECT_EQ(sentActions(0.5), ownActions) << "sent again after a reopening";

    // Blue's actions: 7 and 8 ask, the rest not; a resent 8 without the
    // action changes nothing (the first copy counts).
    const std::map<Tick, std::uint8_t> blueActions = {{3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 1}, {8, 1}, {9, 0}};
    for (const auto& [tick, actions] : blueActions) {
        encodeInput(static_cast<std::uint32_t>(tick), 3, DigestAt{}, actions, mask.data(), mask.size(), message);
        ASSERT_EQ(session.receive(message.data(), message.size(), 1.0).outcome, ReceiveOutcome::accepted);
    }
    encodeInput(8, 3, DigestAt{}, 0, mask.data(), mask.size(), message);
    ASSERT_EQ(session.receive(message.data(), message.size(), 1.0).outcome, ReceiveOutcome::duplicate);

    for (Tick expected = 3; expected <= 9; ++expected) {
        while (session.wantsLocalInput()) ASSERT_TRUE(session.addLocalMask(empty.data()));
        step(expected);
    }
    EXPECT_EQ(rematches, (std::vector<Tick>{3, 5, 6, 7, 8}));
}

// One session alone: which message types outgoing() gives at each time.
TEST(Lockstep, HeartbeatsSilenceAndBye) {
    struct Event {
        double now;
        // peerHeartbeat acknowledges our first input (tick 3).
        enum class What { outgoing, peerHello, peerHeartbeat, peerBye, addMask, leave } what;
        std::vector<MessageType> sent;  // outgoing: the types given
        double silent;                  // outgoing: peerSilentFor(now)
    };
    using W = Event::What;
    using T = MessageType;
    struct Case {
        const char* name;
        std::vector<Event> events;
        SessionState state;
    };
    // Heartbeats every 0.125 s (a binary fraction, so that sums are exact).
    const Case cases[] = {
        {"heartbeats while nothing else goes out, silence from the opening",
         {{0.0, W::outgoing, {T::hello, T::heartbeat}, 0.0},
          {0.0625, W::outgoing, {}, 0.0625},
          {0.125, W::outgoing, {T::heartbeat}, 0.125},
          {0.1875, W::outgoing, {}, 0.1875},
          {0.5, W::outgoing, {T::heartbeat}, 0.5}},
         SessionState::waitingForPeer},
        {"silence from the peer's last message",
         {{0.0, W::outgoing, {T::hello, T::heartbeat}, 0.0},
          {0.25, W::peerHello, {}, 0},
          {1.25, W::outgoing, {T::heartbeat}, 1.0},
          {3.25, W::outgoing, {T::heartbeat}, 3.0}},
         SessionState::running},
        {"an input carries the ack: no heartbeat beside it",
         {{0.0, W::peerHello, {}, 0},
          {0.0, W::outgoing, {T::hello, T::heartbeat}, 0.0},
          {0.0625, W::addMask, {}, 0},
          {0.0625, W::outgoing, {T::input}, 0.0625},
          {0.09375, W::peerHeartbeat, {}, 0},
          {0.125, W::outgoing, {}, 0.03125},
          {0.1875, W::outgoing, {T::heartbeat}, 0.09375}},
         SessionState::running},
        {"the hello again while the peer took none of our inputs, then the input again",
         {{0.0, W::outgoing, {T::hello, T::heartbeat}, 0.0},
          {0.0, W::addMask, {}, 0},
          {0.0625, W::outgoing, {T::input}, 0.0625},
          {0.125, W::outgoing, {T::hello}, 0.125},
          {0.1875, W::outgoing, {T::heartbeat}, 0.1875},
          {0.375, W::outgoing, {T::hello, T::input}, 0.375}},
         SessionState::waitingForPeer},
        {"we leave: bye once, then nothing",
         {{0.0, W::outgoing, {T::hello, T::heartbeat}, 0.0},
          {0.0625, W::leave, {}, 0},
          {0.125, W::outgoing, {T::bye}, 0.125},
          {0.25, W::outgoing, {}, 0.25}},
         SessionState::waitingForPeer},
        {"the peer leaves: nothing more goes out",
         {{0.0, W::peerHello, {}, 0},
          {0.0, W::outgoing, {T::hello, T::heartbeat}, 0.0},
          {0.0625, W::peerBye, {}, 0},
          {0.25, W::outgoing, {}, 0.1875}},
         SessionState::peerGone},
    };
    const Bytes empty(mc::maskPixels, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LockstepSettings settings{PlayerId::red, 3};
        settings.heartbeatInterval = 0.125;
        settings.resendAfter = 0.25;
        Lockstep session(settings);
        session.connectionOpened(0.0);
        Messages out;
        LockstepMessage decoded;
        for (const Event& e : c.events) {
            SCOPED_TRACE(e.now);
            Bytes message;
            switch (e.what) {
                case W::outgoing: {
                    session.outgoing(e.now, out);
                    std::vector<MessageType> types;
                    for (const Bytes& m : out) {
                        ASSERT_TRUE(decodeMessage(m.data(), m.size(), decoded).ok());
                        types.push_back(decoded.type);
                    }
                    EXPECT_EQ(types, e.sent);
                    EXPECT_EQ(session.peerSilentFor(e.now), e.silent);
                    // Whatever went out carried our ack, or it was time for none.
                    if (!types.empty() && types.back() != T::bye) {
                        EXPECT_FALSE(session.heartbeatDue(e.now));
                    }
                    break;
                }
                case W::peerHello:
                    encodeHello(PlayerId::blue, 3, 0, message);
                    EXPECT_EQ(session.receive(message.data(), message.size(), e.now).outcome, ReceiveOutcome::accepted);
                    break;
                case W::peerHeartbeat:
                    encodeHeartbeat(4, message);
                    EXPECT_EQ(session.receive(message.data(), message.size(), e.now).outcome, ReceiveOutcome::accepted);
                    EXPECT_EQ(session.peerAck(), 4);
                    break;
                case W::peerBye:
                    encodeBye(message);
                    EXPECT_EQ(session.receive(message.data(), message.size(), e.now).outcome, ReceiveOutcome::accepted);
                    break;
                case W::addMask: EXPECT_TRUE(session.addLocalMask(empty.data())); break;
                case W::leave: session.leave(); break;
            }
        }
        EXPECT_EQ(session.state(), c.state);
        if (c.state != SessionState::running) {
            EXPECT_FALSE(session.nextStep().has_value());
        }
    }
}

}  // namespace
