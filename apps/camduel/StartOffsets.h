#pragma once

// The colour-rule offsets the game starts with: zeros, or those the player
// gives in CAMDUEL_OFFSETS ("R0,R1,R2,R3,R4,R5:B0,B1,B2,B3,B4,B5", the form
// and rule of camduel-replay's --offsets), so a calibration found once need
// not be keyed in again on every start.

#include <string>
#include <utility>

#include "camduel/DuelApp.h"

namespace camduel {

struct StartOffsets {
    bool given = false;  // false: the game starts at zeros
    float red[6] = {0, 0, 0, 0, 0, 0};
    float blue[6] = {0, 0, 0, 0, 0, 0};
};

// The offsets a value of CAMDUEL_OFFSETS gives. Unset (nullptr) or empty:
// none, and no complaint. Against the rule: none, and `complaint` gets the
// line to show, naming the variable and the rule.
[[nodiscard]] StartOffsets startOffsetsFrom(const char* value, std::string& complaint);

// Reads CAMDUEL_OFFSETS; a value against the rule is reported in one line on
// standard error, and the game starts at zeros.
[[nodiscard]] StartOffsets startOffsetsFromEnvironment();

// Starts the game with the given offsets, the ones undo goes back to; does
// nothing when none are given.
void applyStartOffsets(DuelApp& app, const StartOffsets& offsets);

// A game (DuelApp or a kind of it) whose setup, which starts every offset at
// zero, ends with the given offsets in place, before the first frame.
template <class Game>
class WithStartOffsets : public Game {
public:
    template <class... GameArguments>
    explicit WithStartOffsets(const StartOffsets& offsets, GameArguments&&... arguments)
        : Game(std::forward<GameArguments>(arguments)...), offsets(offsets) {}

    void setup() override {
        Game::setup();
        applyStartOffsets(*this, offsets);
    }

private:
    StartOffsets offsets;
};

}  // namespace camduel
