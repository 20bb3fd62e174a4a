#pragma once

// The game's state the replay tool's options set before the first frame: the
// calibration view and the rule offsets. Applied after DuelApp::setup, which
// starts every offset at zero.

#include "camduel/DuelApp.h"
#include "replay/ReplayOptions.h"

namespace camduel {

void applyStartSettings(DuelApp& app, const ReplayOptions& options);

}  // namespace camduel
