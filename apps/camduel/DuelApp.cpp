/*
 * Runs the game one camera frame at a time: setup prepares sounds, camera and a fresh game, update
 * steps it when the grabber has a new frame, and the input hooks pass keys and pointer events on.
 * Sounds and console lines come back as return values, which playSounds and carryOut put into
 * effect. matchHitsToWin is read in setup, so it must be set earlier.
 */
#include "camduel/DuelApp.h"

#include <iostream>
#include <string>

#include <GL/freeglut.h>

#include "camduel/DesktopControls.h"
#include "framework/DrawState.h"
#include "framework/Runner.h"

namespace camduel {

using namespace camduel::framework;
using namespace camduel::platform;

namespace {

// F11 as the frame reports special keys: GLUT's key code plus 256.
constexpr int fullScreenKey = 256 + GLUT_KEY_F11;

}  // namespace

void DuelApp::setup() {
    laser1Sound.load(core::soundFileName(core::Sound::redLaser), false);
    laser2Sound.load(core::soundFileName(core::Sound::blueLaser), false);
    explodeSound.load(core::soundFileName(core::Sound::explosion), false);
    cameraFailed = !grabber.openCamera(frameWidth, frameHeight, true);
    // Replaces the whole game, so panel words, match and start offsets have to be set after this
    // line or they are lost.
    game = core::DuelGame();
    game.setPanelWords(desktopPanelWords());
    if (matchHitsToWin > 0) game.startMatch(matchHitsToWin);
}

void DuelApp::update() {
    constexpr int background = core::DuelGame::backgroundColour;
    // Splits 0xRRGGBB into its bytes: 0x102030 would give 16, 32 and 48.
    setBackgroundColor((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF);
    grabber.pollFrame();
    // Without a new frame the game is not stepped, so the same picture is not played twice.
    if (!grabber.hasNewFrame()) return;
    const int width = grabber.getWidth();
    // Three bytes a pixel and no padding between rows: 640 pixels make a row of 1920 bytes.
    playSounds(game.step(core::RgbView{grabber.getFramePixels(), width, grabber.getHeight(), 3 * width}));
}

void DuelApp::playSounds(const core::StepSounds& sounds) {
    for (core::Sound sound : sounds) {
        switch (sound) {
            case core::Sound::redLaser: laser1Sound.play(); break;
            case core::Sound::blueLaser: laser2Sound.play(); break;
            case core::Sound::explosion: explodeSound.play(); break;
        }
    }
}

void DuelApp::keyPressed(int key) {
    if (key == fullScreenKey) {
        toggleFullScreen();
        return;
    }
    carryOut(applyKey(game, key));
}

void DuelApp::mouseMoved(int x, int y) { game.pointerMoved(x, y); }

void DuelApp::mousePressed(int x, int y, int button) { carryOut(applyButton(game, x, y, button)); }

void DuelApp::carryOut(const core::InputResult& result) {
    for (const std::string& line : result.consoleLines) std::cout << line << std::endl;
    if (result.openCameraSettings) grabber.openSettingsWindow();
}

// The pointer left the window: nothing is pointed at any more.
void DuelApp::mouseExited() { game.pointerExited(); }

}  // namespace camduel
