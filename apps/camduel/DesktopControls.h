#pragma once

// The desktop's controls: which key or mouse button does what in the game,
// and the panel's words that name them.
//
// Provides: the key table (adjust, reset, undo, print, settings, calibration
// and rematch keys), applyKey and applyButton (a key or a click turned into
// the game's action), desktopPanelWords.
// Relies on: the core's game and actions.
// Limits: key codes as the frame delivers them (a character's code, or 256
// plus GLUT's code of a special key); buttons in GLUT's numbers. F11 and
// Escape belong to the window, not to this table.

#include "core/DuelGame.h"

namespace camduel {

// The adjust keys of each player: one raises offset k by 5, the other lowers
// it by 5.
constexpr char redRaiseKeys[6] = {'1', '2', '3', '4', '5', '6'};
constexpr char redLowerKeys[6] = {'q', 'w', 'e', 'r', 't', 'y'};
constexpr char blueRaiseKeys[6] = {'a', 's', 'd', 'f', 'g', 'h'};
constexpr char blueLowerKeys[6] = {'z', 'x', 'c', 'v', 'b', 'n'};
// Sets all twelve offsets back to 0; only while the calibration view is on.
constexpr char resetKey = '0';
// Takes back the last change of the offsets.
constexpr char undoKey = 'u';
constexpr char printOffsetsKey = '[';
constexpr char cameraSettingsKey = 'p';
constexpr char calibrationKey = '\t';
// Starts a match again from 0 : 0; only in a match (camduel --match N).
constexpr char rematchKey = 'm';

// GLUT's button numbers: the left button picks for red, the right for blue.
constexpr int leftButton = 0;
constexpr int rightButton = 2;

// The action a key asks for, done on the game; keys of no action do nothing.
core::InputResult applyKey(core::DuelGame& game, int key);
// A button pressed at a point of the logical 1024x768 window.
core::InputResult applyButton(core::DuelGame& game, int windowX, int windowY, int button);

// The panel's words for these keys and buttons and the replay tool's
// --offsets option, and the rematch key's hint after a match is won.
core::PanelWords desktopPanelWords();

}  // namespace camduel
