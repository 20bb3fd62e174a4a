#pragma once

// The replay in the game's window: the game, fed by the replay's source at
// the input's pace, counting camera frames so that snapshots can be taken
// right after a given frame has been drawn, recording the frames when asked,
// and ending with the input.

#include <optional>
#include <string>

#include "camduel/DuelApp.h"
#include "replay/FrameRecorder.h"
#include "replay/ReplayOptions.h"

namespace camduel {

class ReplayWindowApp : public DuelApp {
public:
    explicit ReplayWindowApp(const ReplayOptions& options);

    // The game's setup, then the start-up settings of the options; closing
    // the window then reports snapshots not yet written, as Escape does.
    void setup() override;
    void update() override;
    // Draws the game, saves a snapshot due for the frame just drawn and, after
    // the last frame, ends the program: status 0, or 1 when a snapshot could
    // not be written or its frame never came, or a frame was not recorded.
    void draw() override;
    // The game's keys; Escape with snapshots still to come or after a
    // recording failure ends the program through finish.
    void keyPressed(int key) override;

    // Ends the program: reports every snapshot not written, saying why
    // (`before` completes "... before frame N"), and exits with `status`, or
    // 1 when status was 0 and a snapshot is missing or a frame was not
    // recorded.
    void finish(int status, const std::string& before);

private:
    // Something went wrong that Escape or closing the window must not turn
    // into a clean status 0.
    [[nodiscard]] bool owesFailure() const;

    ReplayOptions options;  // snapshots are crossed off as they are written
    std::optional<FrameRecorder> recorder;
    int processedFrames = 0;
    int drawnFrame = -1;
    bool endAfterDraw = false;
};

}  // namespace camduel
