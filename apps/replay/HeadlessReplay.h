#pragma once

// The replay without a window: every camera frame is processed as soon as the
// game is ready for it, and one JSON line per frame goes to standard output.

#include "replay/ReplayOptions.h"

namespace camduel {

// Runs the game over the whole input; the tool's exit status (0 replayed,
// 1 output trouble or a stalled input, 2 an input that does not open, 3 an
// input broken off part-way, 128 + signal after SIGINT or SIGTERM).
int runHeadless(const ReplayOptions& options);

}  // namespace camduel
