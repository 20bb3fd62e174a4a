#pragma once

// The duel: camera frames -> colour masks -> blobs -> aims -> shots -> hits.

#include <memory>
#include <vector>

#include "frame/BaseApp.h"
#include "frame/Types.h"
#include "platform/Images.h"
#include "platform/SoundPlayer.h"
#include "platform/VideoGrabber.h"
#include "src/CalibrationView.h"
#include "core/Aim.h"
#include "core/Scene.h"
#include "vision/ContourFinder.h"

namespace camduel {

class DuelApp : public frame::BaseApp {
public:
    static constexpr int frameWidth = scene::frameWidth;
    static constexpr int frameHeight = scene::frameHeight;
    static constexpr int maskBytes = frameWidth * frameHeight * 3;

    DuelApp() = default;
    ~DuelApp() override = default;

    void setup() override;
    void update() override;
    void draw() override;
    void windowResized(int width, int height) override;
    void keyPressed(int key) override;
    void mouseMoved(int x, int y) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    using frame::BaseApp::mouseReleased;
    void mouseReleased(int x, int y, int button) override;
    void mouseExited() override;

    // Classifies every pixel of a 320x240 RGB frame by both rules into the
    // grey images redGrayImg and blueGrayImg (0 or 255 per pixel) and the
    // masks redMaskPixels and blueMaskPixels in one pass; maskColorImg
    // carries a mask only when a grey image is not frame-sized.
    void segmentFrame(const unsigned char* pixels);
    // The aim step (core/Aim.h) on a finder's blobs: they become the kept,
    // smoothed ones; with the calibration view on the short ones go to that
    // player's dropped list.
    void findAim(vision::ContourFinder& finder, frame::Point& aim);

    void advanceShot(frame::Point& shot, const frame::Point& aim, bool shooterIsRed);
    void testHits(vision::ContourFinder& finder, const frame::Point& shot, bool shooterIsRed);
    // The one line the window shows at its bottom when setup could not open
    // the camera: the player who started the game from a menu sees no
    // console.
    static constexpr const char* noCameraNotice =
        "No camera opened: choose one with CAMDUEL_CAMERA (see man camduel)";
    void drawNoCameraNotice();
    void drawBlob(const vision::Blob& blob, bool playerIsRed);
    void drawAimMarks(const frame::Point& shot, const frame::Point& aim);

    // Writes one offset's console line, as an adjust key does.
    void printOffset(bool red, int index) const;
    // Writes all twelve offsets, six lines of red and blue, as "[" does.
    void printAllOffsets() const;
    // The calibration view (Tab): its picture, the mouse read-out and the
    // eyedropper, which widens a rule to pass the pixels around a click.
    // Pixels under the view's panel are neither read out nor picked.
    void drawCalibration();
    void eyedrop(int windowX, int windowY, bool red);

    platform::VideoGrabber grabber;
    bool cameraFailed = false;  // setup tried the camera and it did not open
    std::unique_ptr<unsigned char[]> redMaskPixels;
    std::unique_ptr<unsigned char[]> blueMaskPixels;
    platform::ColorImage maskColorImg;
    platform::GrayscaleImage redGrayImg;
    platform::GrayscaleImage blueGrayImg;
    frame::Point redAim;
    frame::Point blueAim;
    float redAdj[6] = {0, 0, 0, 0, 0, 0};
    float bluAdj[6] = {0, 0, 0, 0, 0, 0};
    int shotCountdown = 0;
    frame::Point redShot;
    frame::Point blueShot;
    bool blueHit = false;
    bool redHit = false;
    platform::SoundPlayer laser1Sound;
    platform::SoundPlayer laser2Sound;
    platform::SoundPlayer explodeSound;
    vision::ContourFinder blueFinder;
    vision::ContourFinder redFinder;
    core::AimBuffers aimBuffers;

    // Calibration view state. The outlines findAim drops are kept only while
    // the view is on, so the game does no extra work with it off.
    bool calibrating = false;
    CalibrationView calibrationView;
    std::vector<vision::Blob> redDropped;
    std::vector<vision::Blob> blueDropped;
    CameraFacts cameraFacts;
    bool hovering = false;  // the pointer is in the window, seen with the view on
    int hoverWindowX = 0;
    int hoverWindowY = 0;
};

}  // namespace camduel
