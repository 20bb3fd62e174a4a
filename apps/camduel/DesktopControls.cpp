/*
 * Turns keys and clicks into calls on the game, and builds the panel's words for them. applyKey
 * and applyButton return the game's InputResult for the caller to carry out; an input that matches
 * nothing gives a default one. Lookup and wording read the same key rows, in which position k is
 * the offset's index. The words "Tab" and "left click" are plain text, so they must be changed by
 * hand along with their constants.
 */
#include "camduel/DesktopControls.h"

#include <string>

namespace camduel {

using core::OffsetStep;
using core::PlayerId;

namespace {

const char* raiseKeysOf(PlayerId id) { return id == PlayerId::red ? redRaiseKeys : blueRaiseKeys; }
const char* lowerKeysOf(PlayerId id) { return id == PlayerId::red ? redLowerKeys : blueLowerKeys; }

// The six keys, in offset order, each named as typed: "1 2 3 4 5 6".
std::string keyNames(const char* keys) {
    std::string names;
    for (int k = 0; k < 6; ++k) {
        if (k) names += ' ';
        names += keys[k];
    }
    return names;
}

}  // namespace

core::InputResult applyKey(core::DuelGame& game, int key) {
    // The first match wins, so a key given to two actions would do only the earlier one.
    if (key == calibrationKey) return game.toggleCalibration();
    if (key == resetKey) return game.resetOffsets();
    for (PlayerId id : core::playerIds) {
        for (int k = 0; k < 6; ++k) {
            if (key == raiseKeysOf(id)[k]) return game.adjustOffset(id, k, OffsetStep::raise);
            // For example 'e' is redLowerKeys[2], so it lowers red's offset 2.
            if (key == lowerKeysOf(id)[k]) return game.adjustOffset(id, k, OffsetStep::lower);
        }
    }
    if (key == undoKey) return game.undo();
    if (key == printOffsetsKey) return game.printOffsets();
    // A static call: it needs no game state, and the caller acts on the request in the result.
    if (key == cameraSettingsKey) return core::DuelGame::askCameraSettings();
    if (key == rematchKey) return game.rematch();
    return core::InputResult();
}

core::InputResult applyButton(core::DuelGame& game, int windowX, int windowY, int button) {
    if (button == leftButton) return game.pickColour(PlayerId::red, windowX, windowY);
    if (button == rightButton) return game.pickColour(PlayerId::blue, windowX, windowY);
    return core::InputResult();
}

core::PanelWords desktopPanelWords() {
    core::PanelWords words;
    for (PlayerId id : core::playerIds) {
        const int i = core::indexOf(id);
        for (int k = 0; k < 6; ++k) {
            // The std::string comes first because a plain literal plus a char would move a pointer
            // instead of joining text.
            words.raiseControl[i][k] = std::string("'") + raiseKeysOf(id)[k] + "'";
            words.lowerControl[i][k] = std::string("'") + lowerKeysOf(id)[k] + "'";
        }
        words.controlsLine[i] = "keys " + keyNames(raiseKeysOf(id)) + " up, " + keyNames(lowerKeysOf(id)) + " down";
    }
    words.pickHint = "; left click widens red, right click blue";
    words.pointHint = "point at the picture to read a pixel; Tab returns to the game";
    words.startBefore = "to start with these offsets: --offsets ";
    words.startAfter = std::string("; press ") + resetKey + " to reset them all";
    words.rematchHint = std::string("press ") + rematchKey + " for a rematch";
    return words;
}

}  // namespace camduel
