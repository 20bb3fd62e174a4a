#pragma once

// The duel itself, apart from any platform: camera frames -> colour masks ->
// blobs -> aims -> shots -> hits, the calibration keys and view, and the
// picture to draw, as one object that any front end drives.
//
// Provides: DuelGame: step() for each new 320x240 RGB camera frame (returns
// the sounds it started, in order), keyPressed and the pointer calls
// (return the console lines to write and whether the camera's settings were
// asked for), scene() (the picture as data), and the game's state as plain
// members for front ends, start-up settings and tests.
// Relies on: the core's rules, segmentation, blob finder, aim, calibration
// model and the C++17 library; nothing of a platform.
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
#include "core/RgbImage.h"
#include "core/Scene.h"

namespace camduel::core {

// What a key press or click asks of the front end.
struct InputResult {
    // Lines for the console, in order, each without its line end.
    std::vector<std::string> consoleLines;
    // "p": show the camera's own settings, where the platform has them.
    bool openCameraSettings = false;
};

enum class PointerButton { left, middle, right, other };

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
    static constexpr int backgroundColour = 0x646464;  // (100, 100, 100)
    static constexpr int hitColour = 0xFFFFFF;
    static constexpr int panelColour = 0x333333;
    static constexpr int aimColour = 0x00FF00;
    static constexpr int shotColour = 0xFF0000;

    DuelGame();

    // One new camera frame: segmentation, blob search, aims, shots and hits.
    // A frame of another size than 320x240 is ignored. Returns the sounds
    // started, in the order they start.
    StepSounds step(const RgbView& frame);

    // A key: the character's code (0..255) or 256 plus a special key's code.
    InputResult keyPressed(int key);
    // The pointer in the logical 1024x768 window; the view reads out and
    // picks camera pixels through it.
    void pointerMoved(int windowX, int windowY);
    void pointerExited();
    InputResult pointerPressed(int windowX, int windowY, PointerButton button);

    // The picture to draw now (see DuelScene.h). With the calibration view on
    // this also moves the panel clear of the pointer and rebuilds the view's
    // picture when facts.frameIsNew: what a click may pick follows the
    // scene as last built.
    const DuelScene& scene(const DisplayFacts& facts);

    // The steps of step(), each usable on its own.
    // Classifies every pixel of frame (320x240) by both rules into the masks.
    void segmentFrame(const RgbView& frame);
    // Steps the shot along its heading while the shared countdown runs, or
    // re-arms it on the aim (starting that player's laser when there is an aim).
    void advanceShot(Point& shot, const Point& aim, bool shooterIsRed, StepSounds& sounds);
    // The shot against the opponent's blobs: each hit starts the explosion;
    // the opponent's flag ends up telling whether the last blob was hit.
    void testHits(const std::vector<Blob>& opponentBlobs, const Point& shot, bool shooterIsRed, StepSounds& sounds);

    // One offset's console line, as an adjust key writes it: "redAdj[0]: 5".
    [[nodiscard]] std::string offsetLine(bool red, int index) const;
    // All twelve offsets in six lines of red and blue, as "[" writes them.
    [[nodiscard]] std::vector<std::string> allOffsetLines() const;

    // The rules' offsets (moved by the keys and the eyedropper, read by the
    // next frame's segmentation).
    float redAdj[6] = {0, 0, 0, 0, 0, 0};
    float bluAdj[6] = {0, 0, 0, 0, 0, 0};
    Point redAim, blueAim;
    Point redShot, blueShot;
    int shotCountdown = 0;
    bool redHit = false, blueHit = false;
    // The searches, with the blobs as found in the last frame.
    BlobFinder redFinder, blueFinder;
    // The blobs the aim step kept: outlines long enough, smoothed.
    std::vector<Blob> redBlobs, blueBlobs;
    // With the calibration view on, the outlines the aim step set aside.
    std::vector<Blob> redDropped, blueDropped;
    // One byte per pixel, 0 or 255: the last frame's pixels each rule passes.
    std::vector<std::uint8_t> redMask, blueMask;
    // The last frame stepped, 320x240 RGB; framesStepped counts them.
    std::vector<std::uint8_t> lastFrame;
    long framesStepped = 0;

    bool calibrating = false;
    CalibrationView calibrationView;
    bool hovering = false;  // the pointer is in the window, seen with the view on
    int hoverWindowX = 0;
    int hoverWindowY = 0;

private:
    void addAimMarks(const Point& shot, const Point& aim);
    void buildGameScene();
    void buildCalibrationScene(const DisplayFacts& facts);
    void addPanel(const DisplayFacts& facts);
    InputResult eyedrop(int windowX, int windowY, bool red);

    AimBuffers aimBuffers;
    std::vector<unsigned char> picked;  // the eyedropper's pixels
    DuelScene sceneData;
};

}  // namespace camduel::core
