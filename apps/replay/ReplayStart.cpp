#include "replay/ReplayStart.h"

namespace camduel {

void applyStartSettings(DuelApp& app, const ReplayOptions& options) {
    if (options.offsetsGiven) {
        for (int i = 0; i < 6; ++i) {
            app.game.redAdj[i] = static_cast<float>(options.redOffsets[static_cast<size_t>(i)]);
            app.game.bluAdj[i] = static_cast<float>(options.blueOffsets[static_cast<size_t>(i)]);
        }
    }
    // As Tab would, before any frame: the view starts with nothing shown and
    // no dropped outlines kept.
    if (options.calibration && !app.game.calibrating) app.keyPressed('\t');
}

}  // namespace camduel
