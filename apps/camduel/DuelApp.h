#pragma once

// The duel on the desktop: the core's game (core/DuelGame.h) driven by the
// frame's hooks. Camera frames come from the grabber, the game's sounds play
// through SDL, its console lines go to standard output and its scene is drawn
// through the GL drawing layer.
//
// Provides: DuelApp, the frame's application object for the game: setup,
// update, draw, the keys (F11 toggles full screen; the rest through the
// desktop's table, DesktopControls.h) and the mouse; the line the window
// shows without a camera.
// Relies on: the frame (hooks, background colour, frame rate, full screen),
// the platform's grabber, sound players, drawing layer and text, and the core.
// Limits: one game per window; every hook runs on the frame's thread.

#include "camduel/SceneRenderer.h"
#include "core/DuelGame.h"
#include "framework/BaseApp.h"
#include "platform/SoundPlayer.h"
#include "platform/VideoGrabber.h"

namespace camduel {

class DuelApp : public framework::BaseApp {
public:
    static constexpr int frameWidth = core::DuelGame::frameWidth;
    static constexpr int frameHeight = core::DuelGame::frameHeight;

    DuelApp() = default;
    ~DuelApp() override = default;

    // Loads the sounds, opens the camera and starts the game afresh, in a
    // match when matchHitsToWin asks for one.
    void setup() override;
    // Sets the background, polls the grabber and steps the game with a new
    // frame, playing the sounds it started.
    void update() override;
    void draw() override;
    void keyPressed(int key) override;
    void mouseMoved(int x, int y) override;
    void mousePressed(int x, int y, int button) override;
    void mouseExited() override;

    // Plays the sounds a step started, in order.
    void playSounds(const core::StepSounds& sounds);

    // The one line the window shows at its bottom when setup could not open
    // the camera: the player who started the game from a menu sees no
    // console.
    static constexpr const char* noCameraNotice = "No camera opened: choose one with CAMDUEL_CAMERA (see man camduel)";
    void drawNoCameraNotice();

    platform::VideoGrabber grabber;
    bool cameraFailed = false;  // setup tried the camera and it did not open
    platform::SoundPlayer laser1Sound;
    platform::SoundPlayer laser2Sound;
    platform::SoundPlayer explodeSound;
    core::DuelGame game;
    SceneRenderer renderer;
    // Set before setup: at least 1 plays a match to that many hits from the
    // start (--match); 0 plays no match.
    int matchHitsToWin = 0;

private:
    // Writes an action's console lines to standard output, each flushed,
    // and opens what it asked for.
    void carryOut(const core::InputResult& result);
};

}  // namespace camduel
