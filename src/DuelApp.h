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
#include "vision/ContourFinder.h"

class DuelApp : public BaseApp {
public:
    static constexpr int frameWidth = 320;
    static constexpr int frameHeight = 240;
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
    using BaseApp::mouseReleased;
    void mouseReleased(int x, int y, int button) override;

    // Classifies every pixel of a 320x240 RGB frame into both masks.
    void segmentFrame(const unsigned char* pixels);
    void findAim(ContourFinder& finder, Point& aim);
    // An aim with any coordinate exactly 0 is no aim ((0, 0, 0) is what
    // findAim leaves without a turn); NaN counts as an aim.
    static bool isNoAim(const Point& aim) { return aim.x == 0.0f || aim.y == 0.0f || aim.z == 0.0f; }
    // The three passes of findAim, exposed so each can be checked on its own.
    // smoothOutline: out[t] = mean of the 101 points in[t-50] .. in[t+50]
    // (indices wrap around), with single-precision sums.
    static void smoothOutline(const std::vector<Point>& in, std::vector<Point>& out);
    // z of each point := direction from the next point back to this one.
    static void assignDirections(std::vector<Point>& points);
    // The first point with the greatest fall of z to its successor, over all
    // blobs; (0, 0, 0) when there are none.
    static Point sharpestTurn(const std::vector<Blob>& blobs);

    void advanceShot(Point& shot, const Point& aim, bool shooterIsRed);
    void testHits(ContourFinder& finder, const Point& shot, bool shooterIsRed);
    void drawBlob(const Blob& blob, bool playerIsRed);
    void drawAimMarks(const Point& shot, const Point& aim);

    // Writes one offset's console line, as an adjust key does.
    void printOffset(bool red, int index) const;
    // The calibration view (Tab): its picture, the mouse read-out and the
    // eyedropper, which widens a rule to pass the pixels around a click.
    void drawCalibration();
    void eyedrop(int windowX, int windowY, bool red);

    VideoGrabber grabber;
    std::unique_ptr<unsigned char[]> redMaskPixels;
    std::unique_ptr<unsigned char[]> blueMaskPixels;
    ColorImage maskColorImg;
    GrayscaleImage redGrayImg;
    GrayscaleImage blueGrayImg;
    Point redAim;
    Point blueAim;
    float redAdj[6] = {0, 0, 0, 0, 0, 0};
    float bluAdj[6] = {0, 0, 0, 0, 0, 0};
    int shotCountdown = 0;
    Point redShot;
    Point blueShot;
    bool blueHit = false;
    bool redHit = false;
    SoundPlayer laser1Sound;
    SoundPlayer laser2Sound;
    SoundPlayer explodeSound;
    ContourFinder blueFinder;
    ContourFinder redFinder;

    // Calibration view state. The outlines findAim drops are kept only while
    // the view is on, so the game does no extra work with it off.
    bool calibrating = false;
    CalibrationView calibrationView;
    std::vector<Blob> redDropped;
    std::vector<Blob> blueDropped;
    CameraFacts cameraFacts;
    bool hovering = false;
    int hoverWindowX = 0;
    int hoverWindowY = 0;
};
