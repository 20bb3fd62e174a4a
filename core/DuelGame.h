#pragma once

// The duel itself, apart from any platform: camera frames -> colour masks ->
// blobs -> aims -> shots -> hits, what the players can do (adjust, reset and
// undo offsets, the calibration view, the eyedropper, the pointer's
// read-out), an optional match to a number of hits, and the picture to draw,
// as one object that any front end drives. Front ends map their own input
// (keys, buttons, taps) to the actions and name their gestures in the panel
// through PanelWords.
//
// Provides: DuelGame: step() for each new 320x240 RGB camera frame and
// stepMasks() for two masks made anywhere (both return the sounds started,
// in order), the actions (each returns the console lines to write), scene()
// (the picture as data), startMatch and rematch, and read accessors of the
// game's state.
// Relies on: the core's players, rules, segmentation, blob finder, aim,
// calibration model and the C++17 library; nothing of a platform.
// Limits: one game per object, no shared state: games may be copied and
// several may run in one process, each used from one thread at a time. Once
// the first frame has been stepped, later steps of frames with the same
// blob counts and outline lengths allocate no memory.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Aim.h"
#include "core/BlobFinder.h"
#include "core/CalibrationPanel.h"
#include "core/CalibrationView.h"
#include "core/DuelScene.h"
#include "core/GameSound.h"
#include "core/Geometry.h"
#include "core/Match.h"
#include "core/Player.h"
#include "core/RgbImage.h"
#include "core/Scene.h"

namespace camduel::core {

// What an action asks of the front end.
struct InputResult {
    // Lines for the console, in order, each without its line end.
    std::vector<std::string> consoleLines;
    // The camera's own settings were asked for, where the platform has them.
    bool openCameraSettings = false;
};

// Which way an adjust action moves an offset: by +5 or by -5.
enum class OffsetStep { raise, lower };

// What the front end knows about the display pass the scene is for.
struct DisplayFacts {
    // The pass follows one that gave the game a new frame: the calibration
    // picture is then built from it.
    bool frameIsNew = false;
    CameraFacts camera;  // asked for only while the calibration view is on
    double displayPassesPerSecond = 0.0;
};

class DuelGame {
public:
    static constexpr int frameWidth = scene::frameWidth;
    static constexpr int frameHeight = scene::frameHeight;
    static constexpr int framePixels = frameWidth * frameHeight;
    // Blob search: outer outlines with every point, areas strictly between
    // the two bounds, the ten largest.
    static constexpr int minBlobArea = 20;
    static constexpr int maxBlobArea = 27200;
    static constexpr int maxBlobs = 10;
    static constexpr int shotSteps = 10;
    // How far an adjust action moves an offset.
    static constexpr float offsetStep = 5.0f;
    static constexpr int backgroundColour = 0x646464;  // (100, 100, 100)
    static constexpr int hitColour = 0xFFFFFF;
    static constexpr int sideAreaColour = 0x333333;  // the two frame-sized areas right of the camera area
    static constexpr int aimColour = 0x00FF00;
    static constexpr int shotColour = 0xFF0000;
    // A match's lines in the game view: white, at the window's top left, one
    // under the other, clear of the middle where the players stand.
    static constexpr int matchTextColour = 0xFFFFFF;
    static constexpr float matchTextLeft = 5.0f;
    static constexpr float matchTextTop = 5.0f;
    static constexpr float matchLineHeight = 15.0f;

    DuelGame();

    // One new camera frame: segmentation into both masks, then stepMasks. A
    // frame of another size than 320x240 is ignored. Returns the sounds
    // started, in the order they start.
    StepSounds step(const RgbView& frame);
    // One step from a red and a blue mask made anywhere (320x240, any
    // stride; a non-zero byte is a pixel the player's rule passed): blob
    // search, aims, shots and hits. Masks of another size are ignored. The
    // calibration picture keeps the last frame given to step().
    StepSounds stepMasks(const ConstMaskView& redMask, const ConstMaskView& blueMask);
    // Keeps a camera frame (320x240) for the calibration view's picture,
    // read-out and eyedropper without stepping: a page whose steps come from
    // masks (a networked duel) still calibrates on its own camera. A frame of
    // another size is ignored.
    void keepCameraFrame(const RgbView& frame);

    // The steps of step(), each usable on its own.
    // Classifies every pixel of frame (320x240) by both players' rules into
    // their masks.
    void segmentFrame(const RgbView& frame);
    // The same into masks of the caller's (320x240, packed rows), with the
    // players' offsets as they are now; the game does not change.
    void segmentInto(const RgbView& frame, std::uint8_t* redMask, std::uint8_t* blueMask) const;
    // Steps the shooter's shot along its heading while the shared countdown
    // runs, or re-arms it on the aim (starting the shooter's laser when there
    // is an aim); a re-armed shot has hit nothing yet.
    void advanceShot(PlayerId shooter, StepSounds& sounds);
    // The shooter's shot against the opponent's blobs: each hit starts the
    // explosion; the opponent's flag ends up telling whether the last blob
    // was hit. The shot's first frame with a hit scores in a match.
    void testHits(PlayerId shooter, StepSounds& sounds);

    // A match to hitsToWin hits (at least 1; anything less changes nothing
    // and returns false): both scores start at 0 and every later shot scores
    // one point with its first hit, whether it then stays near the opponent
    // for several frames or flies on to a second blob. The first player to
    // reach hitsToWin wins; after that the duel goes on as before (shots,
    // explosions, flashes) but no hit scores until a rematch, so the result
    // stays on show. When both players would reach it in one frame, red wins:
    // the red shot is tested first, as in every step. Starting a match again
    // starts it afresh. The duel itself, its sounds and its console lines do
    // not change in a match; only the scene and the JSON line show it.
    bool startMatch(int hitsToWin);
    // In a match, the action that starts it again: both scores to 0, no
    // winner, the same number of hits. A shot in flight that has hit already
    // stays spent, so the winning shot cannot score at once again. Out of a
    // match it does nothing. Writes no console lines.
    InputResult rematch();
    [[nodiscard]] const Match& match() const { return match_; }

    // The actions. Each returns the console lines it writes.
    // Moves one offset (0..5) of a player by one step: "redAdj[0]: 5".
    InputResult adjustOffset(PlayerId player, int index, OffsetStep step);
    // Sets all twelve offsets to 0 and writes them as printOffsets does;
    // only while the calibration view is on.
    InputResult resetOffsets();
    // Writes all twelve offsets in six lines of red and blue.
    InputResult printOffsets() const;
    // Takes back the last change of the offsets (an adjust, an eyedropper
    // pick or a reset), one per call, back to the start-up offsets; writes
    // the lines of printOffsets whose offsets it changed. Nothing to take
    // back: no lines.
    InputResult undo();
    [[nodiscard]] bool canUndo() const { return !offsetHistory.empty(); }
    // Turns the calibration view on or off.
    InputResult toggleCalibration();
    // The eyedropper: widens the player's rule just enough to pass the
    // camera pixels around a point of the logical 1024x768 window, and
    // writes each moved offset as the adjust action does. Only while the
    // calibration view is on and the point shows a camera pixel.
    InputResult pickColour(PlayerId player, int windowX, int windowY);
    // Asks for the camera's own settings.
    static InputResult askCameraSettings();
    // The pointer in the logical 1024x768 window; the view reads out camera
    // pixels through it.
    void pointerMoved(int windowX, int windowY);
    void pointerExited();

    // Start-up offsets (from an option or the environment): undo goes back
    // to these and no further.
    void startWithOffsets(const Offsets& red, const Offsets& blue);
    // The words that name the front end's gestures in the panel and in a
    // match's lines.
    void setPanelWords(const PanelWords& words) { panelWords_ = words; }

    // The picture to draw now (see DuelScene.h). With the calibration view on
    // this also moves the panel clear of the pointer and rebuilds the view's
    // picture when facts.frameIsNew: what a pick may take follows the
    // scene as last built.
    const DuelScene& scene(const DisplayFacts& facts);

    // The game's state.
    [[nodiscard]] const Player& player(PlayerId id) const { return players[indexOf(id)]; }
    [[nodiscard]] const Player& red() const { return player(PlayerId::red); }
    [[nodiscard]] const Player& blue() const { return player(PlayerId::blue); }
    // Steps left before both shots re-arm on their aims.
    [[nodiscard]] int shotCountdown() const { return shotCountdown_; }
    [[nodiscard]] bool calibrating() const { return calibrating_; }
    // The last frame given to step(), 320x240 RGB, and how many steps ran.
    [[nodiscard]] const std::vector<std::uint8_t>& lastFrame() const { return lastFrame_; }
    [[nodiscard]] long framesStepped() const { return framesStepped_; }
    [[nodiscard]] const CalibrationView& calibrationView() const { return calibrationView_; }
    // The pointer is in the window, seen with the view on.
    [[nodiscard]] bool hovering() const { return hovering_; }
    [[nodiscard]] const PanelWords& panelWords() const { return panelWords_; }

    // One offset's console line, as an adjust writes it: "redAdj[0]: 5".
    [[nodiscard]] std::string offsetLine(PlayerId id, int index) const;
    // Offsets k of both players in one line, as printOffsets writes it.
    [[nodiscard]] std::string offsetPairLine(int index) const;

private:
    friend struct GameTestAccess;  // tests set up positions directly

    Player& mutablePlayer(PlayerId id) { return players[indexOf(id)]; }
    // The shooter's shot hit in this frame: its first hit scores in a match.
    void scoreHit(PlayerId shooter);
    // Blob search, aims, shots and hits on the players' masks.
    StepSounds stepOwnMasks();
    // Keeps the offsets as they are before a change, for undo.
    struct OffsetsPair {
        Offsets red, blue;
    };
    OffsetsPair offsetsNow() const;
    void remember(const OffsetsPair& before);

    void addAimMarks(const Player& player);
    void addMatchLines();
    void buildGameScene();
    void buildCalibrationScene(const DisplayFacts& facts);
    void addPanel(const DisplayFacts& facts);

    Player players[playerCount] = {Player(PlayerId::red), Player(PlayerId::blue)};
    int shotCountdown_ = 0;
    Match match_;
    std::vector<std::uint8_t> lastFrame_;
    long framesStepped_ = 0;
    bool calibrating_ = false;
    CalibrationView calibrationView_;
    bool hovering_ = false;
    int hoverWindowX = 0;
    int hoverWindowY = 0;
    PanelWords panelWords_;
    // Offsets before each change not yet taken back, oldest first.
    std::vector<OffsetsPair> offsetHistory;

    AimBuffers aimBuffers;
    std::vector<unsigned char> picked;  // the eyedropper's pixels
    DuelScene sceneData;
};

}  // namespace camduel::core
