#pragma once

// The replay in the game's window: the game, fed by the replay's source at
// the input's pace, counting camera frames so that snapshots can be taken
// right after a given frame has been drawn, and ending with the input.

#include <optional>

#include "src/DuelApp.h"
#include "src/replay/FrameRecorder.h"
#include "src/replay/ReplayOptions.h"

namespace camduel {

class ReplayWindowApp : public DuelApp {
public:
    explicit ReplayWindowApp(const ReplayOptions& options);

    // The game's setup, then the start-up settings of the options.
    void setup() override;
    void update() override;
    // Draws the game, saves a snapshot due for the frame just drawn and, after
    // the last frame, ends the program: status 0, or 1 when a snapshot could
    // not be written or its frame never came, or a frame not recorded.
    void draw() override;
    // Escape or closing the window end the program with status 0; after a
    // recording failure the status is 1 instead.
    void exit() override;

private:
    ReplayOptions options;  // snapshots are crossed off as they are written
    std::optional<FrameRecorder> recorder;
    int processedFrames = 0;
    int drawnFrame = -1;
    bool endAfterDraw = false;
};

}  // namespace camduel
