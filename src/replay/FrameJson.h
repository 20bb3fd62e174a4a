#pragma once

// The headless replay's output: one JSON object per camera frame with the
// game's state after that frame (keys as listed in camduel-replay --help).

#include <string>
#include <vector>

namespace camduel {

class DuelApp;

// One line's object, without the newline. Floats are printed with nine
// significant digits, so they read back exactly; values that are not finite
// are null. `sounds` are the names of the sounds started during the frame.
[[nodiscard]] std::string frameJson(int frame, const DuelApp& app, const std::vector<std::string>& sounds);

}  // namespace camduel
