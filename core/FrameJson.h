#pragma once

// The headless replay's output: one JSON object per camera frame with the
// game's state after that frame (keys as listed in camduel-replay --help).
//
// Provides: frameJson.
// Relies on: core/DuelGame, core/NumberText and the C++17 library.
// Limits: builds the text only; writing it is the caller's business.

#include <string>
#include <vector>

#include "core/DuelGame.h"

namespace camduel::core {

// One line's object, without the newline. Floats are printed with nine
// significant digits, so they read back exactly; values that are not finite
// are null. `sounds` are the names of the sounds started during the frame.
// In a match, hitsToWin, redScore, blueScore and winner ("none", "red" or
// "blue") follow the sounds.
[[nodiscard]] std::string frameJson(int frame, const core::DuelGame& game, const std::vector<std::string>& sounds);

}  // namespace camduel::core
