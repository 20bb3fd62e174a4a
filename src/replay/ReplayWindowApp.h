#pragma once

// The replay in the game's window: the game, fed by the replay's source at
// the input's pace, counting camera frames so that snapshots can be taken
// right after a given frame has been drawn, and ending with the input.

#include <string>

#include "src/DuelApp.h"
#include "src/replay/ReplayOptions.h"

namespace camduel {

class ReplayWindowApp : public DuelApp {
public:
    explicit ReplayWindowApp(const ReplayOptions& options);

    // The game's setup; then closing the window reports snapshots not yet
    // written, as Escape does.
    void setup() override;
    void update() override;
    // Draws the game, saves a snapshot due for the frame just drawn and, after
    // the last frame, ends the program: status 0, or 1 when a snapshot could
    // not be written or its frame never came.
    void draw() override;
    // The game's keys; Escape with snapshots still to come reports them and
    // ends the program with status 1.
    void keyPressed(int key) override;

    // Ends the program: reports every snapshot not written, saying why
    // (`before` completes "... before frame N"), and exits with `status`, or
    // 1 when a snapshot is missing and status was 0.
    void finish(int status, const std::string& before);

private:
    ReplayOptions options;  // snapshots are crossed off as they are written
    int processedFrames = 0;
    int drawnFrame = -1;
    bool endAfterDraw = false;
};

}  // namespace camduel
