/*
 * Builds the picture and the text of a calibration display. showFrame merges a camera frame and
 * its two masks into one texture, which drawPicture then shows; panelText turns offsets,
 * statistics and the pixel under the pointer into lines, which drawPanel places. Two coordinate
 * systems meet here: picture and outlines use camera pixels, the panel and the pointer use window
 * pixels, and scene::cameraToWindow converts between them.
 */
#include "src/CalibrationView.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "core/OffsetsText.h"
#include "platform/Draw.h"
#include "platform/Text.h"

namespace camduel {

using namespace camduel::frame;
using namespace camduel::platform;
using namespace camduel::vision;

namespace {

constexpr int panelMargin = 5;
// In window pixels. Red lines start at panelMargin, so they have 515 pixels before they reach the
// blue column.
constexpr int blueColumnX = 520;

// Splits 0xRRGGBB into three bytes, so 0xFF8000 gives 255, 128, 0. The caller provides room for
// three bytes at out.
void putColour(unsigned char* out, int hex) {
    out[0] = static_cast<unsigned char>((hex >> 16) & 0xFF);
    out[1] = static_cast<unsigned char>((hex >> 8) & 0xFF);
    out[2] = static_cast<unsigned char>(hex & 0xFF);
}

// Offsets as the console prints them.
std::string offsetsText(const float* offsets) {
    // Default stream formatting keeps up to six significant digits and drops trailing zeros: 3.0
    // prints as 3 and 12.5 as 12.5.
    std::ostringstream out;
    for (int k = 0; k < calibration::comparisonCount; ++k) out << (k ? " " : "") << offsets[k];
    return out.str();
}

// The six keys, in offset order, each named as typed: "1 2 3 4 5 6".
std::string keyNames(const char* keys) {
    std::string names;
    for (int k = 0; k < calibration::comparisonCount; ++k) {
        if (k) names += ' ';
        names += keys[k];
    }
    return names;
}

std::vector<std::string> playerColumn(const char* name, const calibration::RuleKeys& keys, const float* offsets,
                                      const PlayerStats& stats, const PanelInput& input) {
    std::vector<std::string> lines;
    const colour_rule::ColourRule rule(keys.base, offsets);
    lines.push_back(std::string(name) + ": " + calibration::limitsText(rule));
    lines.push_back("keys " + keyNames(keys.raiseKeys) + " up, " + keyNames(keys.lowerKeys) + " down");
    lines.push_back("offsets " + offsetsText(offsets));
    char text[96];
    std::snprintf(text, sizeof text, "mask %d px, %d blob%s, longest %d/%d pts", stats.maskPixels, stats.blobsFound,
                  stats.blobsFound == 1 ? "" : "s", stats.longestOutline, scene::minOutlinePoints);
    lines.push_back(text);
    std::snprintf(text, sizeof text, "left out for area: %d too small, %d too large", stats.tooSmall, stats.tooLarge);
    lines.push_back(text);
    // Both branches add exactly one line, so a column has six lines whether or not the pointer is
    // on the picture, and the rows below it do not jump.
    if (input.hovering) {
        const calibration::Verdict v =
            calibration::judgePixel(keys, offsets, input.hoverR, input.hoverG, input.hoverB);
        lines.push_back("pixel " + calibration::verdictText(v));
    } else {
        lines.push_back("pixel: -");
    }
    return lines;
}

}  // namespace

PanelText panelText(const PanelInput& input) {
    PanelText text;
    text.red = playerColumn("red", calibration::redKeys(), input.redOffsets, input.red, input);
    text.blue = playerColumn("blue", calibration::blueKeys(), input.blueOffsets, input.blue, input);
    char line[160];
    // The device name has no length limit here; snprintf cuts the line at 159 characters and still
    // terminates it.
    std::snprintf(line, sizeof line, "camera %s %dx%d %.1f fps, display %.1f passes/s", input.camera.device.c_str(),
                  input.camera.width, input.camera.height, input.camera.framesPerSecond,
                  input.displayPassesPerSecond);
    text.common.push_back(line);
    if (input.hovering) {
        std::snprintf(line, sizeof line, "pixel (%d, %d): R %d G %d B %d; left click widens red, right click blue",
                      input.hoverX, input.hoverY, input.hoverR, input.hoverG, input.hoverB);
    } else {
        std::snprintf(line, sizeof line, "point at the picture to read a pixel; Tab returns to the game");
    }
    text.common.push_back(line);
    text.common.push_back("to start with these offsets: " +
                          offsetsOption(input.redOffsets, input.blueOffsets) + "; press " +
                          calibration::resetKey + " to reset them all");
    return text;
}

// Dropped blobs count as found and can supply the longest outline: 3 kept and 2 dropped read as 5
// blobs. tooSmall and tooLarge are not filled in here, although panelText prints them.
PlayerStats outlineStats(const std::vector<Blob>& kept, const std::vector<Blob>& dropped, int maskPixels) {
    PlayerStats stats;
    stats.maskPixels = maskPixels;
    stats.blobsFound = static_cast<int>(kept.size() + dropped.size());
    for (const std::vector<Blob>* list : {&kept, &dropped}) {
        for (const Blob& b : *list) stats.longestOutline = std::max(stats.longestOutline, static_cast<int>(b.points.size()));
    }
    return stats;
}

CalibrationView::PanelPlace CalibrationView::panelPlaceFor(bool pointing, int pointerWindowY) {
    // The panel goes to the half of the window away from the pointer, so that the pixel being read
    // is not covered. The exact middle row counts as the lower half, and without a pointer the
    // panel sits at the bottom.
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
    // The row must be wholly clear of the panel; touching edges count as clear because both spans
    // are half-open. Row 10 spans 32 to 35.2, so a top panel 33 high would cover part of it and
    // give false.
    return end <= panelTop || first >= panelTop + static_cast<float>(panelHeight);
}

bool CalibrationView::cameraPixelAt(int windowX, int windowY, int& x, int& y) {
    // Negatives are refused before converting, because the cast truncates towards zero and would
    // turn window -1 into camera 0.
    if (windowX < 0 || windowY < 0) return false;
    // The scene's own mapping: window pixel w shows camera coordinate w / 3.2.
    x = static_cast<int>(static_cast<float>(windowX) / scene::cameraToWindow);
    y = static_cast<int>(static_cast<float>(windowY) / scene::cameraToWindow);
    // By now x and y are written even if the answer is false, so callers may use them only on
    // true. Window 1023 gives 319, and 1024 gives 320.
    return x < scene::frameWidth && y < scene::frameHeight;
}

void CalibrationView::showFrame(const unsigned char* frame, const unsigned char* redMask,
                                const unsigned char* blueMask) {
    const int bytes = scene::frameWidth * scene::frameHeight * 3;
    composite.resize(bytes);
    int reds = 0, blues = 0;
    for (int i = 0; i < bytes; i += 3) {
        // The masks hold three bytes per pixel like the frame, so one index serves all three
        // buffers. Only the first byte of each mask triple is read.
        const bool red = redMask[i] != 0;
        const bool blue = blueMask[i] != 0;
        // A pixel in both masks adds one to each count, so the two counts may together exceed the
        // number of pixels.
        reds += red;
        blues += blue;
        if (red && blue) {
            putColour(&composite[i], bothColor);
        } else if (red) {
            putColour(&composite[i], redOnlyColor);
        } else if (blue) {
            putColour(&composite[i], blueOnlyColor);
        } else {
            composite[i] = frame[i];
            composite[i + 1] = frame[i + 1];
            composite[i + 2] = frame[i + 2];
        }
    }
    redCount = reds;
    blueCount = blues;
    // An id of 0 means no texture exists yet; it is created on the first frame, before the upload
    // that needs it, and reused afterwards.
    if (picture.id() == 0) picture.create(scene::frameWidth, scene::frameHeight, RgbTexture::Sampling::Sharp);
    picture.upload(composite.data());
    hasPicture_ = true;
}

void CalibrationView::drawPicture() const {
    // Until showFrame has run there is no texture content, and nothing is drawn.
    if (hasPicture_) picture.draw(0.0f, 0.0f, static_cast<float>(scene::frameWidth), static_cast<float>(scene::frameHeight));
}

void CalibrationView::drawOutlines(const std::vector<Blob>& kept, const std::vector<Blob>& dropped) {
    outlineShapes();
    auto outline = [](const Blob& blob) {
        shapeBegin();
        for (const Point& p : blob.points) shapeVertex(p.x, p.y);
        shapeEnd(true);
    };
    // Dropped outlines thin and first, so a kept one crossing them stays whole.
    setColorHex(droppedOutlineColor);
    strokeWidth(1.0f);
    for (const Blob& blob : dropped) outline(blob);
    setColorHex(keptOutlineColor);
    strokeWidth(2.0f);
    for (const Blob& blob : kept) outline(blob);
    // Line width and fill mode outlive this call, so both are put back; otherwise later shapes
    // would come out as outlines.
    strokeWidth(1.0f);
    fillShapes();
}

void CalibrationView::drawPanel(const PanelText& text, PanelPlace place) {
    // Keeps its own copy of the text and place last drawn, independent of the caller's object.
    shown = text;
    shownPlace = place;
    const int top = panelTopFor(place);
    fillShapes();
    setColorHex(panelColor);
    rectShape(0.0f, static_cast<float>(top), static_cast<float>(scene::windowWidth), static_cast<float>(panelHeight));
    setColorHex(textColor);
    auto column = [&](const std::vector<std::string>& lines, int x, int firstRow) {
        for (size_t i = 0; i < lines.size(); ++i) {
            // Rows are counted from the panel's top, so the same column code serves both places:
            // the third line from firstRow 0 sits two line heights below the margin.
            drawText(lines[i], static_cast<float>(x),
                     static_cast<float>(top + panelMargin + (firstRow + static_cast<int>(i)) * textLineHeight));
        }
    };
    column(text.red, panelMargin, 0);
    column(text.blue, blueColumnX, 0);
    // The shared lines start below the longer column. With six player lines and three shared ones,
    // panelHeight has to hold nine rows plus the margin.
    column(text.common, panelMargin, static_cast<int>(std::max(text.red.size(), text.blue.size())));
}

}  // namespace camduel
