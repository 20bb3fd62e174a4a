#pragma once

// The calibration view's text panel as words: for each player the rule's
// limits, the keys that move it, its offsets, what the last frame gave and
// the verdict on the pixel pointed at; then lines across the window with the
// camera's facts, the pixel read-out and the --offsets option to start with.
//
// Provides: CameraFacts, PlayerStats, PanelInput, PanelText, panelText and
// outlineStats.
// Relies on: core/Calibration, core/OffsetsText, core/NumberText and the
// C++17 library.
// Limits: text only; where the lines go is the view's business
// (core/CalibrationView.h).

#include <string>
#include <vector>

#include "core/BlobFinder.h"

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

// Everything the panel shows, in plain values.
struct PanelInput {
    const float* redOffsets = nullptr;
    const float* blueOffsets = nullptr;
    PlayerStats red, blue;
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
