#include "platform/SoundPlayer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/DataPath.h"
#include "framework/ExitHooks.h"
#include "framework/Log.h"

namespace camduel::platform {

using namespace camduel::framework;

// Per-player library state.
struct SoundPlayer::Impl {
    SoundPlayer* owner = nullptr;
    Mix_Chunk* chunk = nullptr;
    int channel = -1;  // channel of the last play; may since have been reused

    // Every player holding a sample, so closing the sound system can free
    // them all. Created once and never destroyed: players that outlive static
    // destruction may still unload through it.
    static std::vector<Impl*>& loaded() {
        static auto* players = new std::vector<Impl*>();
        return *players;
    }

    void track() { loaded().push_back(this); }

    void untrack() {
        std::vector<Impl*>& players = loaded();
        players.erase(std::remove(players.begin(), players.end(), this), players.end());
    }

    // The channel still plays this chunk: another player may have taken the
    // channel over since, and its sound must not be cut.
    bool stillPlaying() const { return channel >= 0 && Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == chunk; }
};

namespace {

constexpr int mixerChannels = 32;
constexpr int outputRate = 44100;
constexpr int outputChannels = 2;
constexpr int bufferFrames = 1024;  // about 23 ms at 44.1 kHz

enum class SystemState { NotStarted, Open, Unavailable };

SystemState systemState = SystemState::NotStarted;

std::function<void(const std::string&)>& playObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

bool startSoundSystem() {
    if (systemState == SystemState::Open) return true;
    if (systemState == SystemState::Unavailable) return false;
    // SDL would otherwise take over SIGINT and SIGTERM and turn them into
    // quit events that nobody reads here, so Ctrl+C or a kill would no longer
    // end the game.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logMessage(LOG_ERROR, "SoundPlayer: no audio device, sound is off (%s)", SDL_GetError());
        systemState = SystemState::Unavailable;
        return false;
    }
    if (Mix_OpenAudio(outputRate, AUDIO_S16SYS, outputChannels, bufferFrames) != 0) {
        logMessage(LOG_ERROR, "SoundPlayer: no audio device, sound is off (%s)", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        systemState = SystemState::Unavailable;
        return false;
    }
    Mix_AllocateChannels(mixerChannels);
    systemState = SystemState::Open;
    setSoundSystemCloser(&SoundPlayer::closeSoundSystem);
    return true;
}

// Constant-power pan law on the -1 (left) .. +1 (right) scale:
// angle = (pan + 1) * pi/4, left = cos(angle), right = sin(angle).
// Centre gives both sides 0.707; 0.5 gives left 0.383, right 0.924.
void panGains(float pan, Uint8& left, Uint8& right) {
    double p = pan;
    if (!(p >= -1.0)) p = -1.0;  // NaN included
    if (p > 1.0) p = 1.0;
    const double angle = (p + 1.0) * (M_PI / 4.0);
    left = static_cast<Uint8>(std::lround(255.0 * std::cos(angle)));
    right = static_cast<Uint8>(std::lround(255.0 * std::sin(angle)));
}

}  // namespace

SoundPlayer::SoundPlayer() : impl(std::make_unique<Impl>()) { impl->owner = this; }

SoundPlayer::~SoundPlayer() { unload(); }

bool SoundPlayer::load(std::string fileName, bool /*stream*/) {
    // Samples are always decoded whole into memory; streaming is not offered.
    path = dataPath(fileName);
    multiPlay = false;
    if (!startSoundSystem()) {
        // The missing device was reported once when the system was started;
        // a file that is missing or unreadable is still reported on its own.
        unload();
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (file == nullptr) {
            logMessage(LOG_ERROR, "SoundPlayer: Could not load sound file %s", path.c_str());
        } else {
            SDL_RWclose(file);
        }
        return false;
    }
    unload();
    impl->chunk = Mix_LoadWAV(path.c_str());
    if (impl->chunk == nullptr) {
        logMessage(LOG_ERROR, "SoundPlayer: Could not load sound file %s", path.c_str());
        return false;
    }
    impl->track();
    loaded = true;
    return true;
}

void SoundPlayer::unload() {
    if (impl->chunk != nullptr) {
        // After the system was closed the chunk pointer is already gone, so
        // nothing here reaches a closed library.
        if (systemState == SystemState::Open) {
            if (impl->stillPlaying()) Mix_HaltChannel(impl->channel);
            Mix_FreeChunk(impl->chunk);
        }
        impl->chunk = nullptr;
        impl->untrack();
    }
    impl->channel = -1;
    loaded = false;
}

void SoundPlayer::play() {
    if (!loaded || impl->chunk == nullptr || systemState != SystemState::Open) return;
    if (!multiPlay && impl->stillPlaying()) Mix_HaltChannel(impl->channel);

    // The channel is picked first and set up before the sound starts, so the
    // mixer never runs a block with the previous user's volume or panning.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return;  // all channels busy: this play stays silent
    float v = volume;
    if (!(v >= 0.0f)) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    Uint8 left = 255;
    Uint8 right = 255;
    panGains(pan, left, right);
    Mix_SetPanning(channel, left, right);
    // SDL_mixer has no per-channel rate change; speed other than 1 is ignored.
    if (Mix_PlayChannel(channel, impl->chunk, loop ? -1 : 0) < 0) return;
    if (paused) Mix_Pause(channel);
    impl->channel = channel;
    if (playObserver()) playObserver()(path);
}

void SoundPlayer::stop() {
    if (impl->chunk == nullptr || systemState != SystemState::Open) return;
    if (impl->stillPlaying()) Mix_HaltChannel(impl->channel);
}

void SoundPlayer::closeSoundSystem() {
    if (systemState == SystemState::Open) {
        Mix_HaltChannel(-1);
        std::vector<Impl*> players;
        players.swap(Impl::loaded());
        for (Impl* impl : players) {
            Mix_FreeChunk(impl->chunk);
            impl->chunk = nullptr;
            impl->channel = -1;
            impl->owner->loaded = false;
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setSoundSystemCloser(nullptr);
    }
    // Closing also forgets an earlier failure, so a later load tries again.
    systemState = SystemState::NotStarted;
}

bool SoundPlayer::soundSystemOpen() { return systemState == SystemState::Open; }

void SoundPlayer::setPlayObserver(std::function<void(const std::string&)> observer) {
    playObserver() = std::move(observer);
}

}  // namespace camduel::platform
