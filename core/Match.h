#pragma once

// A match to a number of hits, played over the duel: each shot that hits
// scores one point for its shooter, however many frames it stays near the
// opponent, and the first player to reach the number wins.
//
// Provides: MatchWinner, winnerName, Match (the state a game keeps: on or
// off, hits to win, both scores, the winner).
// Relies on: core/Player (player ids and names) and the C++17 library.
// Limits: values only; DuelGame decides when a point is scored.

#include <array>
#include <cstddef>

#include "core/Player.h"

namespace camduel::core {

// Who has won the match so far: nobody yet, or one of the players.
enum class MatchWinner { none, red, blue };

[[nodiscard]] constexpr MatchWinner winnerFor(PlayerId id) {
    return id == PlayerId::red ? MatchWinner::red : MatchWinner::blue;
}

// "none", "red" or "blue": the words of the JSON line and the scene.
[[nodiscard]] constexpr const char* winnerName(MatchWinner winner) {
    return winner == MatchWinner::red ? "red" : winner == MatchWinner::blue ? "blue" : "none";
}

struct Match {
    // Off: no match is played, nothing is scored or shown.
    bool on = false;
    int hitsToWin = 0;
    // Points of each player, indexed by indexOf(PlayerId).
    std::array<int, playerCount> scores{};
    MatchWinner winner = MatchWinner::none;

    [[nodiscard]] int score(PlayerId id) const { return scores[static_cast<std::size_t>(indexOf(id))]; }
    [[nodiscard]] bool decided() const { return winner != MatchWinner::none; }
};

}  // namespace camduel::core
