#pragma once

// The game on a camera the player chose (CAMDUEL_CAMERA) instead of the
// first one: the same game, whose grabber opens the named device. When that
// device does not open, the grabber's two error lines are followed by one
// naming the value, and the game runs without a camera as it would with none
// attached.

#include <string>

#include "camduel/DuelApp.h"

namespace camduel {

class ChosenCameraApp : public DuelApp {
public:
    // device: a path such as /dev/video2, or an index written in digits.
    explicit ChosenCameraApp(std::string device);

    void setup() override;

private:
    std::string device;
};

}  // namespace camduel
