#pragma once

// The numbers the game's picture and its calibration view share: the camera
// frame's size, how far it is magnified into the window, how long an outline
// must be to aim with, and each player's colour.
//
// Provides: constants only.
// Relies on: nothing.
// Limits: the window is the game's logical 1024x768 picture; a front end
// scaling it to another size maps positions itself.

namespace camduel::core::scene {

constexpr int frameWidth = 320;
constexpr int frameHeight = 240;
// 320 x 240 camera pixels fill the 1024 x 768 window.
constexpr float cameraToWindow = 3.2f;
constexpr int windowWidth = 1024;
constexpr int windowHeight = 768;

// The aim step drops outlines with fewer points than this.
constexpr int minOutlinePoints = 250;

constexpr int redColor = 0xE56717;
constexpr int blueColor = 0x151B54;

}  // namespace camduel::core::scene
