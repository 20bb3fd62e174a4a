#pragma once

// Tests and benchmarks set a game's state directly to build a position (blobs,
// aims, shots, hit flags, offsets) without stepping frames to it: the one
// way past the game's read-only accessors, and only here.

#include <cstdint>
#include <vector>

#include "core/DuelGame.h"

namespace camduel::core {

struct GameTestAccess {
    static Player& player(DuelGame& game, PlayerId id) { return game.players[indexOf(id)]; }
    static Player& red(DuelGame& game) { return player(game, PlayerId::red); }
    static Player& blue(DuelGame& game) { return player(game, PlayerId::blue); }

    static Offsets& offsets(Player& p) { return p.offsets_; }
    static Point& aim(Player& p) { return p.aim_; }
    static Point& shot(Player& p) { return p.shot_; }
    static bool& hit(Player& p) { return p.hit_; }
    static bool& shotHasHit(Player& p) { return p.shotHasHit_; }
    static BlobFinder& finder(Player& p) { return p.finder_; }
    static std::vector<Blob>& blobs(Player& p) { return p.blobs_; }
    static std::vector<Blob>& dropped(Player& p) { return p.dropped_; }
    static std::vector<std::uint8_t>& mask(Player& p) { return p.mask_; }

    static int& shotCountdown(DuelGame& game) { return game.shotCountdown_; }
    static bool& calibrating(DuelGame& game) { return game.calibrating_; }
    static Match& match(DuelGame& game) { return game.match_; }
    static std::vector<std::uint8_t>& lastFrame(DuelGame& game) { return game.lastFrame_; }
    static long& framesStepped(DuelGame& game) { return game.framesStepped_; }
    static CalibrationView& calibrationView(DuelGame& game) { return game.calibrationView_; }
};

}  // namespace camduel::core
