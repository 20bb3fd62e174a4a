#pragma once

// The calibration view's text panel as words: for each player the rule's
// limits, the controls that move it, its offsets, what the last frame gave
// and the verdict on the pixel pointed at; then lines across the window with
// the camera's facts, the pixel read-out and how to start with these
// offsets. The facts are the game's; the words that name gestures (keys,
// clicks, buttons, the start-up option) are the front end's, PanelWords.
//
// Provides: CameraFacts, PlayerStats, PanelWords, PanelInput, PanelText,
// panelText and outlineStats.
// Relies on: core/Calibration, core/OffsetsText, core/NumberText and the
// C++17 library.
// Limits: text only; where the lines go is the view's business
// (core/CalibrationView.h).

#include <array>
#include <string>
#include <vector>

#include "core/BlobFinder.h"
#include "core/Player.h"

namespace camduel::core {

// What is known of the camera behind the frames; "none" and zeros while
// nobody has told.
struct CameraFacts {
    std::string device = "none";
    int width = 0;  // the device's own frame size, before resampling
    int height = 0;
    double framesPerSecond = 0.0;
};

// One player's results on the frame on screen.
struct PlayerStats {
    int maskPixels = 0;
    int blobsFound = 0;      // before the short outlines were dropped
    int longestOutline = 0;  // points, over all blobs found
    int tooSmall = 0;        // regions the blob finder left out for their area
    int tooLarge = 0;
};

// How a front end names its gestures in the panel. Each player's entries are
// indexed by PlayerId.
struct PanelWords {
    // The control that raises or lowers offset k, as the pixel verdict names
    // it: "'2'" gives "G=120 fails G <= 104: '2' x4".
    std::array<std::array<std::string, colour_rule::comparisonCount>, playerCount> raiseControl, lowerControl;
    // The line under the player's limits: "keys 1 2 3 4 5 6 up, q w e r t y down".
    std::array<std::string, playerCount> controlsLine;
    // After the read-out of the pixel pointed at: "; left click widens red, ...".
    std::string pickHint;
    // With no pixel pointed at: "point at the picture to read a pixel; ...".
    std::string pointHint;
    // Around the offsets' text (offsetsText) in the last line: "to start
    // with these offsets: --offsets " and "; press 0 to reset them all".
    std::string startBefore, startAfter;
    // Not the panel's: after a match's winner, how to play again, "press m
    // for a rematch"; empty says nothing.
    std::string rematchHint;
};

// Everything the panel shows, in plain values.
struct PanelInput {
    const float* redOffsets = nullptr;
    const float* blueOffsets = nullptr;
    PlayerStats red, blue;
    const PanelWords* words = nullptr;
    CameraFacts camera;
    double displayPassesPerSecond = 0.0;
    bool hovering = false;  // the mouse is over a camera pixel of the frame on screen
    int hoverX = 0, hoverY = 0;
    int hoverR = 0, hoverG = 0, hoverB = 0;
};

// The panel's text: one column per player, then lines across the window.
struct PanelText {
    std::vector<std::string> red, blue, common;
};
[[nodiscard]] PanelText panelText(const PanelInput& input);

// Outline statistics of one player: the blobs the finder found are the ones
// kept plus the ones dropped.
[[nodiscard]] PlayerStats outlineStats(const std::vector<Blob>& kept, const std::vector<Blob>& dropped, int maskPixels);

}  // namespace camduel::core
