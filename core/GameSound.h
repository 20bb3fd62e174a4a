#pragma once

// The game's sounds as events: what a step of the game started, in order,
// for a front end to play.
//
// Provides: Sound, soundFileName, StepSounds (a fixed-capacity list, so a
// step reports its sounds without allocating).
// Relies on: the C++17 library only.
// Limits: a step starts at most two lasers and one explosion per opponent
// blob hit; the capacity covers the game's blob limit (checked where the
// limit is set).

#include <array>

namespace camduel::core {

enum class Sound { redLaser, blueLaser, explosion };

// The file each sound is played from, in the game's data folder:
// "laser1.wav", "laser2.wav" or "explode.wav".
[[nodiscard]] constexpr const char* soundFileName(Sound sound) {
    return sound == Sound::redLaser ? "laser1.wav" : sound == Sound::blueLaser ? "laser2.wav" : "explode.wav";
}

class StepSounds {
public:
    static constexpr int capacity = 22;

    void add(Sound sound) {
        if (count < capacity) played[count++] = sound;
    }
    [[nodiscard]] int size() const { return count; }
    [[nodiscard]] bool empty() const { return count == 0; }
    [[nodiscard]] Sound operator[](int i) const { return played[i]; }
    [[nodiscard]] const Sound* begin() const { return played.data(); }
    [[nodiscard]] const Sound* end() const { return played.data() + count; }

private:
    std::array<Sound, capacity> played{};
    int count = 0;
};

}  // namespace camduel::core
