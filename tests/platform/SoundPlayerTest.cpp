// The sound player on SDL2_mixer. SDL's disk driver writes everything that was
// mixed to a raw file in real time, so a test plays, waits, closes the sound
// system and then reads back what really sounded and when.

#include <unistd.h>

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/ExitHooks.h"
#include "platform/SoundPlayer.h"

using namespace camduel::framework;
using namespace camduel::platform;

namespace {

constexpr int rate = 44100;

// Right/left gain ratio of pan 0.5 under the player's constant-power law:
// sin(3pi/8) / cos(3pi/8), applied as the 8-bit gains 236 and 98.
constexpr double panRatio = 236.0 / 98.0;

struct Stereo {
    std::vector<int> left, right;
};

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/camduel-sound-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        useDiskDriver();
        played.clear();
        SoundPlayer::setPlayObserver([this](const std::string& p) { played.push_back(p); });
    }

    void TearDown() override {
        SoundPlayer::closeSoundSystem();
        SoundPlayer::setPlayObserver(nullptr);
        unsetenv("AUDIODEV");
        std::filesystem::remove_all(dir);
    }

    // Each opening of the sound system writes to a file of its own.
    void useDiskDriver() {
        rawFile = dir + "/mix" + std::to_string(++openings) + ".raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", rawFile.c_str(), 1);
    }

    // Mono 16-bit WAV at the device rate, so the mix holds the samples
    // unchanged apart from volume and pan.
    std::string writeWav(const std::string& name, const std::vector<int16_t>& samples) {
        const std::string path = dir + "/" + name;
        std::ofstream f(path, std::ios::binary);
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
        f.write("RIFF", 4);
        u32(36 + bytes);
        f.write("WAVEfmt ", 8);
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        f.write("data", 4);
        u32(bytes);
        f.write(reinterpret_cast<const char*>(samples.data()), bytes);
        return path;
    }

    static std::vector<int16_t> constant(int16_t level, int millis) {
        return std::vector<int16_t>(static_cast<size_t>(rate) * millis / 1000, level);
    }

    // The device format the rest of the test relies on; checked while open.
    void expectDeviceFormat() {
        int freq = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
        EXPECT_EQ(freq, rate);
        EXPECT_EQ(format, AUDIO_S16SYS);
        EXPECT_EQ(channels, 2);
    }

    // Bytes of mix the disk driver has written so far.
    long mixedBytes() const {
        std::error_code error;
        const auto size = std::filesystem::file_size(rawFile, error);
        return error ? 0 : static_cast<long>(size);
    }

    // Waits until the driver has mixed this much more audio than it had at
    // `fromBytes`: the pauses between plays are pauses in the mix, which on a
    // busy machine can run well behind the clock.
    void waitForMixed(long fromBytes, int millis) const {
        const long wanted = fromBytes + 4L * rate * millis / 1000;  // 16-bit stereo frames
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (mixedBytes() < wanted && std::chrono::steady_clock::now() < limit) sleepMs(5);
    }

    // Waits until every sound has been mixed to its end.
    static void waitUntilQuiet() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (Mix_Playing(-1) > 0 && std::chrono::steady_clock::now() < limit) sleepMs(5);
    }

    // Closes the system (which flushes the disk file) and reads the mix.
    Stereo closeAndRead() {
        SoundPlayer::closeSoundSystem();
        std::ifstream f(rawFile, std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        Stereo s;
        for (size_t k = 0; k + 3 < raw.size(); k += 4) {
            int16_t l, r;
            std::memcpy(&l, &raw[k], 2);
            std::memcpy(&r, &raw[k + 2], 2);
            s.left.push_back(l);
            s.right.push_back(r);
        }
        return s;
    }

    std::string dir, rawFile;
    int openings = 0;
    std::vector<std::string> played;
};

double rms(const std::vector<int>& v) {
    double sum = 0;
    for (int x : v) sum += static_cast<double>(x) * x;
    return v.empty() ? 0.0 : std::sqrt(sum / v.size());
}

// Index range [first, last] of non-zero samples; first > last when silent.
std::pair<long, long> soundingSpan(const std::vector<int>& v) {
    long first = -1, last = -2;
    for (long k = 0; k < static_cast<long>(v.size()); ++k)
        if (v[k] != 0) {
            if (first < 0) first = k;
            last = k;
        }
    return {first < 0 ? 0 : first, last};
}

TEST_F(DiskAudio, GameSoundsPlayWholeAndRightOfCentre) {
    struct Case {
        const char* name;
        const char* resolved;
        double seconds;  // length of the recorded sound
    };
    const Case cases[] = {
        {"laser1.wav", "data/laser1.wav", 0.28},
        {"laser2.wav", "data/laser2.wav", 0.22},
        {"explode.wav", "data/explode.wav", 0.85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDiskDriver();
        played.clear();
        SoundPlayer player;
        ASSERT_TRUE(player.load(c.name, false));
        expectDeviceFormat();
        EXPECT_EQ(player.getPath(), c.resolved);
        player.play();
        waitUntilQuiet();
        Stereo mix = closeAndRead();

        EXPECT_EQ(played, std::vector<std::string>{c.resolved});
        auto span = soundingSpan(mix.right);
        ASSERT_LE(span.first, span.second) << "nothing sounded";
        EXPECT_GE(span.second - span.first + 1, static_cast<long>(0.8 * c.seconds * rate));
        const double l = rms(mix.left), r = rms(mix.right);
        EXPECT_GT(r, 0.0);
        EXPECT_NEAR(r / l, panRatio, 0.05 * panRatio);
    }
}

TEST_F(DiskAudio, APlayCutsOnlyItsOwnPlayersEarlierInstance) {
    // A rising ramp shows where an instance starts over; overlapping
    // instances would show up as sums above the ramp's own top.
    std::vector<int16_t> ramp(rate);  // one second
    for (int k = 0; k < rate; ++k) ramp[k] = static_cast<int16_t>(100 + k / 2);
    const double rightGain = 236.0 / 255.0;
    const int rampTop = static_cast<int>((100 + (rate - 1) / 2) * rightGain) + 1;

    SoundPlayer player;
    ASSERT_TRUE(player.load(writeWav("ramp.wav", ramp)));
    expectDeviceFormat();
    const long beforeFirst = mixedBytes();
    player.play();
    waitForMixed(beforeFirst, 150);
    player.play();
    waitUntilQuiet();
    Stereo mix = closeAndRead();
    ASSERT_EQ(played.size(), 2u);

    // Exactly one restart: a fall back to the ramp's start while sounding.
    std::vector<long> restarts;
    int top = 0;
    for (long k = 1; k < static_cast<long>(mix.right.size()); ++k) {
        top = std::max(top, mix.right[k]);
        if (mix.right[k] != 0 && mix.right[k] < mix.right[k - 1] - 1000) restarts.push_back(k);
    }
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_LE(top, rampTop) << "two instances sounded at once";
    // The second instance then plays to its end: a whole second of ramp.
    auto span = soundingSpan(mix.right);
    EXPECT_NEAR(span.second - restarts[0] + 1, rate, 2);
    EXPECT_LT(restarts[0] - span.first, rate / 2) << "the first instance was not cut";
}

TEST_F(DiskAudio, PlayersSoundTogetherAndNeverCutEachOther) {
    struct Case {
        const char* name;
        int lengthMs[3];  // of each player's sound
        // Plays by player index with a pause in milliseconds before each.
        std::vector<std::pair<int, int>> plays;
        int expectedPeak;      // highest right-channel level of the mix (all gains 236/255)
        double longestAtPeak;  // seconds the peak level lasts at least
    };
    // Levels 1000, 2000, 4000 on the right channel after the pan gain.
    const int l1 = static_cast<int>(1000 * 236.0 / 255.0);
    const int l2 = static_cast<int>(2000 * 236.0 / 255.0);
    const int l3 = static_cast<int>(4000 * 236.0 / 255.0);
    const Case cases[] = {
        {"three players at once", {500, 500, 500}, {{0, 0}, {1, 0}, {2, 0}}, l1 + l2 + l3, 0.4},
        // Player 0's short sound ends, player 2 takes over its channel, then
        // player 0 plays again: that must not cut player 2.
        {"channel reused by another player", {50, 500, 500}, {{0, 0}, {2, 200}, {0, 0}}, l1 + l3, 0.04},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDiskDriver();
        played.clear();
        SoundPlayer players[3];
        const int16_t levels[3] = {1000, 2000, 4000};
        for (int k = 0; k < 3; ++k) {
            const std::string name = "p" + std::to_string(k) + ".wav";
            ASSERT_TRUE(players[k].load(writeWav(name, constant(levels[k], c.lengthMs[k]))));
        }
        expectDeviceFormat();
        for (auto [index, pause] : c.plays) {
            waitForMixed(mixedBytes(), pause);
            players[index].play();
        }
        waitUntilQuiet();
        Stereo mix = closeAndRead();
        ASSERT_EQ(played.size(), c.plays.size());

        int peak = 0;
        long run = 0, longest = 0;
        for (int v : mix.right) peak = std::max(peak, v);
        for (int v : mix.right) {
            run = (v >= peak - 2) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_NEAR(peak, c.expectedPeak, 3);
        EXPECT_GE(longest, static_cast<long>(c.longestAtPeak * rate));
        // Player 2's sound ran its full half second.
        long atLeastLevel3 = 0;
        for (int v : mix.right) atLeastLevel3 += (v >= l3 - 2);
        EXPECT_GE(atLeastLevel3, rate / 2 - 2);
    }
}

TEST_F(DiskAudio, UnloadableFileLogsItsPathOnceAndStaysSilent) {
    struct Case {
        const char* name;
        std::string file;      // as passed to load
        std::string resolved;  // as logged
    };
    const std::string garbage = dir + "/not-a-sound.wav";
    std::ofstream(garbage) << "this is not a RIFF file\n";
    const Case cases[] = {
        {"missing file in the data folder", "no-such-sound.wav", "data/no-such-sound.wav"},
        {"file that is not a sound", garbage, garbage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDiskDriver();
        played.clear();
        SoundPlayer good, bad;
        ASSERT_TRUE(good.load("laser1.wav"));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(bad.load(c.file));
        bad.play();
        bad.play();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "ERROR: SoundPlayer: Could not load sound file " + c.resolved + "\n");
        EXPECT_FALSE(bad.isLoaded());
        EXPECT_TRUE(played.empty());
        good.play();  // the others are unaffected
        EXPECT_EQ(played, std::vector<std::string>{"data/laser1.wav"});
        SoundPlayer::closeSoundSystem();
    }
}

TEST_F(DiskAudio, WithoutAnAudioDeviceOneLineIsLoggedAndEverythingIsSilent) {
    struct Case {
        const char* name;
        const char* driver;
        const char* device;  // AUDIODEV, or null
    };
    const Case cases[] = {
        {"driver that does not exist", "no-such-driver", nullptr},
        {"ALSA with a card that is not there", "alsa", "hw:97,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        if (c.device != nullptr)
            setenv("AUDIODEV", c.device, 1);
        else
            unsetenv("AUDIODEV");
        played.clear();
        {
            SoundPlayer a, b, e, missing;
            testing::internal::CaptureStdout();
            EXPECT_FALSE(a.load("laser1.wav"));
            EXPECT_FALSE(b.load("laser2.wav"));
            EXPECT_FALSE(e.load("explode.wav"));
            EXPECT_FALSE(missing.load("no-such-sound.wav"));
            a.play();
            b.play();
            e.play();
            e.stop();
            const std::string out = testing::internal::GetCapturedStdout();
            // One line for the device; a missing file is still named.
            EXPECT_EQ(out.rfind("ERROR: SoundPlayer: no audio device", 0), 0u) << out;
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
            EXPECT_NE(out.find("\nERROR: SoundPlayer: Could not load sound file data/no-such-sound.wav\n"),
                      std::string::npos)
                << out;
            EXPECT_FALSE(SoundPlayer::soundSystemOpen());
            EXPECT_FALSE(a.isLoaded());
            EXPECT_TRUE(played.empty());
            // Nothing was started, so the exit handler has nothing to close.
            EXPECT_FALSE(closeSoundSystemIfStarted());
        }
        SoundPlayer::closeSoundSystem();  // forget the failure for the next case
    }
}

TEST_F(DiskAudio, ExitHandlerClosesTheSystemBeforePlayersAreDestroyed) {
    auto a = std::make_unique<SoundPlayer>();
    auto b = std::make_unique<SoundPlayer>();
    auto c = std::make_unique<SoundPlayer>();
    ASSERT_TRUE(a->load("laser1.wav"));
    ASSERT_TRUE(b->load("laser2.wav"));
    ASSERT_TRUE(c->load("explode.wav"));
    a->play();
    c->play();
    ASSERT_EQ(played.size(), 2u);

    // The first load registered the closer the exit handler runs.
    EXPECT_TRUE(closeSoundSystemIfStarted());
    EXPECT_FALSE(SoundPlayer::soundSystemOpen());
    EXPECT_FALSE(closeSoundSystemIfStarted()) << "closing clears the registration";
    for (SoundPlayer* p : {a.get(), b.get(), c.get()}) EXPECT_FALSE(p->isLoaded());
    a->play();
    b->stop();
    EXPECT_EQ(played.size(), 2u) << "a closed system must not play";
    // A new system opened now may hand out the freed samples' addresses
    // again; destroying the old players must not touch them.
    useDiskDriver();
    SoundPlayer fresh;
    ASSERT_TRUE(fresh.load("explode.wav"));
    a.reset();
    b.reset();
    c.reset();
    EXPECT_TRUE(fresh.isLoaded());
    played.clear();
    fresh.play();
    EXPECT_EQ(played.size(), 1u) << "the new player still plays after the old ones are gone";
}

}  // namespace
