#pragma once

// One player of the duel: the colour rule's offsets, the blob search and its
// results, the mask the rule passed, the aim, the shot, whether that shot has
// hit yet, and the hit flag. What differs between the two players (names,
// rule, laser sound, colour) is data, PlayerTraits, not code.
//
// Provides: PlayerId, opponentOf, PlayerTraits and traitsOf, Player (read
// accessors; the game changes a player).
// Relies on: core/BlobFinder, core/ColourRule, core/GameSound, core/Geometry,
// core/Scene and the C++17 library.
// Limits: a player belongs to one game; players may be copied with it.

#include <array>
#include <cstdint>
#include <vector>

#include "core/BlobFinder.h"
#include "core/ColourRule.h"
#include "core/GameSound.h"
#include "core/Geometry.h"

namespace camduel::core {

enum class PlayerId { red = 0, blue = 1 };
constexpr int playerCount = 2;
constexpr PlayerId playerIds[playerCount] = {PlayerId::red, PlayerId::blue};

[[nodiscard]] constexpr int indexOf(PlayerId id) { return static_cast<int>(id); }
[[nodiscard]] constexpr PlayerId opponentOf(PlayerId id) {
    return id == PlayerId::red ? PlayerId::blue : PlayerId::red;
}

// What sets one player apart from the other.
struct PlayerTraits {
    PlayerId id;
    // The player's word in the game's texts: the panel's column ("red"), the
    // JSON keys ("redAim").
    const char* name;
    // The offsets' name in the console lines: "redAdj[0]: 5".
    const char* offsetsName;
    // The colour rule's base values (colour_rule::redBase, ...).
    const int* ruleBase;
    // The sound a shot fired by this player starts.
    Sound laser;
    // The player's colour in the game view.
    int colour;
};
[[nodiscard]] const PlayerTraits& traitsOf(PlayerId id);

using Offsets = std::array<float, colour_rule::comparisonCount>;

class Player {
public:
    explicit Player(PlayerId id);

    [[nodiscard]] PlayerId id() const { return traits_->id; }
    [[nodiscard]] const PlayerTraits& traits() const { return *traits_; }
    // The offsets added to the rule's bases (moved by the adjust actions and
    // the eyedropper, read by the next frame's segmentation).
    [[nodiscard]] const Offsets& offsets() const { return offsets_; }
    [[nodiscard]] colour_rule::ColourRule rule() const {
        return colour_rule::ColourRule(traits_->ruleBase, offsets_.data());
    }
    [[nodiscard]] const Point& aim() const { return aim_; }
    [[nodiscard]] const Point& shot() const { return shot_; }
    // The shot in flight has hit an opponent blob since it was last re-armed:
    // a match scores a shot's first hit only.
    [[nodiscard]] bool shotHasHit() const { return shotHasHit_; }
    // The opponent's shot hit this player's last blob on the last frame.
    [[nodiscard]] bool hit() const { return hit_; }
    // The search, with the blobs as found in the last frame.
    [[nodiscard]] const BlobFinder& finder() const { return finder_; }
    // The blobs the aim step kept: outlines long enough, smoothed.
    [[nodiscard]] const std::vector<Blob>& blobs() const { return blobs_; }
    // With the calibration view on, the outlines the aim step set aside.
    [[nodiscard]] const std::vector<Blob>& dropped() const { return dropped_; }
    // One byte per pixel of the last frame, 0 or 255: the pixels the rule
    // passed.
    [[nodiscard]] const std::vector<std::uint8_t>& mask() const { return mask_; }

private:
    friend class DuelGame;
    friend struct GameTestAccess;  // tests set up positions directly

    const PlayerTraits* traits_;
    Offsets offsets_{};
    Point aim_, shot_;
    bool shotHasHit_ = false;
    bool hit_ = false;
    BlobFinder finder_;
    std::vector<Blob> blobs_, dropped_;
    std::vector<std::uint8_t> mask_;
};

}  // namespace camduel::core
