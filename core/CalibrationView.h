#pragma once

// The calibration view's model: the newest camera frame with the pixels each
// colour rule passes marked over it, where the text panel lies, what it says,
// and which camera pixels it leaves on show. The panel lies along the bottom
// of the picture, or along the top while the pointer is over the lower half,
// so it never covers the pixel pointed at; what it covers is neither read out
// nor picked by a click (the eyedropper). Drawing is a front end's business.
//
// Provides: CalibrationView (picture, panel place and text as last shown,
// the eyedropper's pick) and the view's colours and panel geometry.
// Relies on: core/CalibrationPanel, core/Scene and the C++17 library.
// Limits: frames of scene::frameWidth x scene::frameHeight, contiguous RGB;
// window positions in the game's logical 1024x768 window.

#include <vector>

#include "core/CalibrationPanel.h"
#include "core/Scene.h"

namespace camduel::core {

class CalibrationView {
public:
    static constexpr int redOnlyColor = scene::redColor;
    static constexpr int blueOnlyColor = scene::blueColor;
    static constexpr int bothColor = 0xFF00FF;  // passes both rules
    static constexpr int keptOutlineColor = 0xFFFF00;
    static constexpr int droppedOutlineColor = 0x00FFFF;
    static constexpr int panelColor = 0x000000;
    static constexpr int textColor = 0xFFFFFF;
    static constexpr int panelLines = 9;
    // How far apart the panel's lines are, in window pixels: the front end's
    // font must fit in it.
    static constexpr int panelLineHeight = 15;
    static constexpr int panelMargin = 5;
    // Where the blue player's column starts, in window pixels.
    static constexpr int blueColumnX = 520;
    static constexpr int panelHeight = panelLines * panelLineHeight + 2 * panelMargin;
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
    // The same beside the panel as last shown (along the bottom before any).
    bool showsCameraRowNow(int y) const { return showsCameraRow(y, shownPlace); }

    // Builds the picture from a 320x240 RGB frame and the two grey masks made
    // from it (0 or 255 per pixel), and counts the mask pixels.
    void showFrame(const unsigned char* frame, const unsigned char* redMask, const unsigned char* blueMask);
    // Forgets the picture, so nothing stale is shown when the view comes back.
    void forgetFrame() { hasPicture_ = false; }
    bool hasPicture() const { return hasPicture_; }
    // The picture, 320x240 RGB, top row first; valid while hasPicture().
    const unsigned char* picture() const { return composite.data(); }
    // Changes whenever the picture is built anew, so a front end uploads it
    // only then.
    unsigned pictureVersion() const { return version; }
    int redMaskPixels() const { return redCount; }
    int blueMaskPixels() const { return blueCount; }

    // Records the panel as shown, its text and place, so both can be read
    // back and a click knows which rows the panel hides.
    void showPanel(const PanelText& text, PanelPlace place);
    const PanelText& shownText() const { return shown; }
    PanelPlace shownPanelPlace() const { return shownPlace; }

    // The eyedropper's pick for a click at a window position on `frame` (the
    // frame of the picture, 320x240 RGB): the camera pixels of the 5x5 square
    // around the clicked one, clipped to the frame and to the rows on show,
    // three bytes each. False, and nothing picked, when there is no picture,
    // the click is outside the camera area or its row is not on show.
    bool pickAround(const unsigned char* frame, int windowX, int windowY, std::vector<unsigned char>& picked) const;

private:
    std::vector<unsigned char> composite;
    bool hasPicture_ = false;
    unsigned version = 0;
    int redCount = 0;
    int blueCount = 0;
    PanelText shown;
    PanelPlace shownPlace = PanelPlace::bottom;
};

}  // namespace camduel::core
