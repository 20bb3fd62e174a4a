#pragma once

// The calibration view's picture: the newest camera frame with the pixels
// each colour rule passes marked over it, the outlines the blob finder kept
// and those too short to aim with, and a text panel with each rule's limits,
// offsets and results, the camera's facts and a read-out of the pixel under
// the mouse. The panel lies along the bottom of the picture, or along the top
// while the pointer is over the lower half, so it never covers the pixel
// pointed at; what it covers is neither read out nor picked by a click. The
// view only reads the game's state; DuelApp hands it over.

#include <string>
#include <vector>

#include "platform/RgbTexture.h"
#include "core/Calibration.h"
#include "core/Scene.h"
#include "vision/ContourFinder.h"

namespace camduel {

// What is known of the camera behind the frames; "none" and zeros while
// nobody has told.
struct CameraFacts {
    std::string device = "none";
    int width = 0;   // the device's own frame size, before resampling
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
PanelText panelText(const PanelInput& input);

// Outline statistics of one player: the blobs the finder found are the ones
// kept plus the ones dropped.
PlayerStats outlineStats(const std::vector<vision::Blob>& kept, const std::vector<vision::Blob>& dropped, int maskPixels);

class CalibrationView {
public:
    static constexpr int redOnlyColor = scene::redColor;
    static constexpr int blueOnlyColor = scene::blueColor;
    static constexpr int bothColor = 0xFF00FF;      // passes both rules
    static constexpr int keptOutlineColor = 0xFFFF00;
    static constexpr int droppedOutlineColor = 0x00FFFF;
    static constexpr int panelColor = 0x000000;
    static constexpr int textColor = 0xFFFFFF;
    static constexpr int panelLines = 9;
    static constexpr int panelHeight = panelLines * 15 + 10;
    // A pointer over one half of the picture is then never over the panel.
    static_assert(2 * panelHeight <= scene::windowHeight, "the panel fits in half the picture");

    // The camera pixel under a window position, false outside the camera area.
    static bool cameraPixelAt(int windowX, int windowY, int& x, int& y);

    // Where the panel goes: along the top while the pointer is over the lower
    // half of the picture, otherwise (and with no pointer) along the bottom.
    enum class PanelPlace { bottom, top };
    static PanelPlace panelPlaceFor(bool pointing, int pointerWindowY);
    // The panel's first window row in a window of the picture's height.
    static int panelTopFor(PanelPlace place);
    // Whether camera row y shows whole beside a panel in that place: none of
    // the window rows it spans lies under the panel. The panel is as wide as
    // the window, so the row decides for every pixel in it.
    static bool showsCameraRow(int y, PanelPlace place);
    // The same beside the panel as last drawn (along the bottom before any).
    bool showsCameraRowNow(int y) const { return showsCameraRow(y, shownPlace); }

    // Builds the picture from a new 320x240 RGB frame and the two masks made
    // from it (mask pixels are 0 or 255 in all three bytes), and counts the
    // mask pixels.
    void showFrame(const unsigned char* frame, const unsigned char* redMask, const unsigned char* blueMask);
    // Forgets the picture, so nothing stale is shown when the view comes back.
    void forgetFrame() { hasPicture_ = false; }
    bool hasPicture() const { return hasPicture_; }
    int redMaskPixels() const { return redCount; }
    int blueMaskPixels() const { return blueCount; }

    // Drawing, in camera pixel units (the caller scales by scene::cameraToWindow):
    // the picture, then the outlines, dropped ones thin in their own colour.
    void drawPicture() const;
    static void drawOutlines(const std::vector<vision::Blob>& kept, const std::vector<vision::Blob>& dropped);
    // In window pixels: the panel across the picture's width, in its place
    // in the picture. The text and place are kept, so what the panel shows
    // and where can be read back.
    void drawPanel(const PanelText& text, PanelPlace place);
    const PanelText& shownText() const { return shown; }
    PanelPlace shownPanelPlace() const { return shownPlace; }

private:
    platform::RgbTexture picture;
    std::vector<unsigned char> composite;
    bool hasPicture_ = false;
    int redCount = 0;
    int blueCount = 0;
    PanelText shown;
    PanelPlace shownPlace = PanelPlace::bottom;
};

}  // namespace camduel
