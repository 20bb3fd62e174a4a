#pragma once

// Sound player.
//
// Provides: WAV samples decoded whole into memory, played from the start on
// any free mixer channel without waiting; every play of a player cuts that
// player's previous instance; different players sound at once.
// Relies on: SDL2_mixer (32 channels). The first load of any player opens the
// audio device; the frame's exit handler closes it (registered through
// setSoundSystemCloser) before the application object is deleted.
// Limits on Linux: with no audio device one error line is logged, loads and
// plays are silent no-ops and nothing crashes. Pan runs from -1 (left) to +1
// (right) with a constant-power law, left = cos((pan+1)*pi/4) and
// right = sin((pan+1)*pi/4), so the default 0.5 is right of centre (gains
// 0.38 / 0.92). SDL_mixer cannot change a channel's rate, so speed is
// ignored; stream is ignored too (samples are always decoded whole). The
// output device runs at 44.1 kHz, 16-bit stereo, 1024-frame buffers.

#include <functional>
#include <memory>
#include <string>

namespace camduel::platform {

class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();  // stops and frees the sample unless the system was closed
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Resolves the name with dataPath and decodes the whole file. On failure
    // logs "SoundPlayer: Could not load sound file <path>" and stays unloaded.
    bool load(std::string fileName, bool stream = false);
    void unload();
    void play();
    void stop();
    bool isLoaded() const { return loaded; }
    const std::string& getPath() const { return path; }

    float volume = 1.0f;
    float pan = 0.5f;
    float speed = 1.0f;
    bool loop = false;
    bool paused = false;
    bool multiPlay = true;

    // Closes the sound system (all channels halted, every sample freed).
    static void closeSoundSystem();
    [[nodiscard]] static bool soundSystemOpen();

    // Observer told the resolved path of every sound a play actually started
    // (tests and the replay tool record what sounded, and in which order).
    static void setPlayObserver(std::function<void(const std::string&)> observer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string path;
    bool loaded = false;
};

}  // namespace camduel::platform
