#include "core/CalibrationView.h"

#include <algorithm>

namespace camduel::core {

namespace {

// The eyedropper samples a square of this many camera pixels each side of
// the clicked one (5x5), so one odd pixel does not decide the rule.
constexpr int eyedropperRadius = 2;

void putColour(unsigned char* out, int hex) {
    out[0] = static_cast<unsigned char>((hex >> 16) & 0xFF);
    out[1] = static_cast<unsigned char>((hex >> 8) & 0xFF);
    out[2] = static_cast<unsigned char>(hex & 0xFF);
}

}  // namespace

CalibrationView::PanelPlace CalibrationView::panelPlaceFor(bool pointing, int pointerWindowY) {
    return pointing && pointerWindowY >= scene::windowHeight / 2 ? PanelPlace::top : PanelPlace::bottom;
}

int CalibrationView::panelTopFor(PanelPlace place) {
    return place == PanelPlace::top ? 0 : scene::windowHeight - panelHeight;
}

bool CalibrationView::showsCameraRow(int y, PanelPlace place) {
    if (y < 0 || y >= scene::frameHeight) return false;
    // Camera row y spans window rows [3.2 y, 3.2 (y + 1)); the panel [top, top + height).
    const float first = static_cast<float>(y) * scene::cameraToWindow;
    const float end = static_cast<float>(y + 1) * scene::cameraToWindow;
    const float panelTop = static_cast<float>(panelTopFor(place));
    return end <= panelTop || first >= panelTop + static_cast<float>(panelHeight);
}

bool CalibrationView::cameraPixelAt(int windowX, int windowY, int& x, int& y) {
    if (windowX < 0 || windowY < 0) return false;
    // The scene's own mapping: window pixel w shows camera coordinate w / 3.2.
    x = static_cast<int>(static_cast<float>(windowX) / scene::cameraToWindow);
    y = static_cast<int>(static_cast<float>(windowY) / scene::cameraToWindow);
    return x < scene::frameWidth && y < scene::frameHeight;
}

void CalibrationView::showFrame(const unsigned char* frame, const unsigned char* redMask,
                                const unsigned char* blueMask) {
    const int pixels = scene::frameWidth * scene::frameHeight;
    composite.resize(static_cast<std::size_t>(3 * pixels));
    int reds = 0, blues = 0;
    for (int i = 0; i < pixels; ++i) {
        const bool red = redMask[i] != 0;
        const bool blue = blueMask[i] != 0;
        reds += red;
        blues += blue;
        unsigned char* out = &composite[static_cast<std::size_t>(3 * i)];
        if (red && blue) {
            putColour(out, bothColor);
        } else if (red) {
            putColour(out, redOnlyColor);
        } else if (blue) {
            putColour(out, blueOnlyColor);
        } else {
            out[0] = frame[3 * i];
            out[1] = frame[3 * i + 1];
            out[2] = frame[3 * i + 2];
        }
    }
    redCount = reds;
    blueCount = blues;
    hasPicture_ = true;
    ++version;
}

void CalibrationView::showPanel(const PanelText& text, PanelPlace place) {
    shown = text;
    shownPlace = place;
}

bool CalibrationView::pickAround(const unsigned char* frame, int windowX, int windowY,
                                 std::vector<unsigned char>& picked) const {
    picked.clear();
    int cx = 0, cy = 0;
    // A click where the panel is on screen, or on a pixel it partly hides,
    // picks nothing: the player cannot see what would be picked.
    if (!hasPicture_ || !cameraPixelAt(windowX, windowY, cx, cy) || !showsCameraRowNow(cy)) return false;
    const int lastRow = std::min(scene::frameHeight - 1, cy + eyedropperRadius);
    const int lastColumn = std::min(scene::frameWidth - 1, cx + eyedropperRadius);
    for (int y = std::max(0, cy - eyedropperRadius); y <= lastRow; ++y) {
        if (!showsCameraRowNow(y)) continue;
        for (int x = std::max(0, cx - eyedropperRadius); x <= lastColumn; ++x) {
            const unsigned char* p = frame + 3 * (scene::frameWidth * y + x);
            picked.insert(picked.end(), p, p + 3);
        }
    }
    return true;
}

}  // namespace camduel::core
