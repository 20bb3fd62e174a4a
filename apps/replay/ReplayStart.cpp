#include "replay/ReplayStart.h"

namespace camduel {

void applyStartSettings(DuelApp& app, const ReplayOptions& options) {
    if (options.offsetsGiven) {
        core::Offsets red{}, blue{};
        for (size_t i = 0; i < 6; ++i) {
            red[i] = static_cast<float>(options.redOffsets[i]);
            blue[i] = static_cast<float>(options.blueOffsets[i]);
        }
        app.game.startWithOffsets(red, blue);
    }
    // As Tab would, before any frame: the view starts with nothing shown and
    // no dropped outlines kept.
    if (options.calibration && !app.game.calibrating()) app.game.toggleCalibration();
}

}  // namespace camduel
