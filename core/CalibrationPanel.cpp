/*
 * Builds the panel from one PanelInput: panelText makes a column for each player through
 * playerColumn, then adds the lines that span the window. The limits and the pixel verdict are
 * worked out from the same base and offsets, so they agree with each other. outlineStats runs
 * separately and prepares part of the PlayerStats that a column prints.
 */
#include "core/CalibrationPanel.h"

#include <algorithm>

#include "core/Calibration.h"
#include "core/NumberText.h"
#include "core/OffsetsText.h"
#include "core/Scene.h"

namespace camduel::core {

namespace {

// Counted in bytes and applied to the camera line alone. The device name comes early in that line,
// so a very long one pushes the frame size and rates off the end.
constexpr std::size_t maxCommonLine = 159;

// Offsets as the console prints them.
std::string offsetsText(const float* offsets) {
    std::string text;
    for (int k = 0; k < calibration::comparisonCount; ++k) {
        if (k) text += ' ';
        text += generalNumber(offsets[k]);
    }
    return text;
}

// Needs input.words to be set, which panelText ensures, and six readable floats in offsets. Adds
// six lines whether or not a pixel is pointed at; with the three common lines that fills
// CalibrationView::panelLines.
std::vector<std::string> playerColumn(PlayerId id, const float* offsets, const PlayerStats& stats,
                                      const PanelInput& input) {
    const PlayerTraits& player = traitsOf(id);
    const PanelWords& words = *input.words;
    std::vector<std::string> lines;
    const colour_rule::ColourRule rule(player.ruleBase, offsets);
    lines.push_back(std::string(player.name) + ": " + calibration::limitsText(rule));
    lines.push_back(words.controlsLine[indexOf(id)]);
    lines.push_back("offsets " + offsetsText(offsets));
    lines.push_back("mask " + std::to_string(stats.maskPixels) + " px, " + std::to_string(stats.blobsFound) +
                    (stats.blobsFound == 1 ? " blob" : " blobs") + ", longest " + std::to_string(stats.longestOutline) +
                    "/" + std::to_string(scene::minOutlinePoints) + " pts");
    lines.push_back("left out for area: " + std::to_string(stats.tooSmall) + " too small, " +
                    std::to_string(stats.tooLarge) + " too large");
    if (input.hovering) {
        const calibration::Verdict v =
            calibration::judgePixel(player.ruleBase, offsets, input.hoverR, input.hoverG, input.hoverB);
        const std::string* control = nullptr;
        // A passing pixel has failing == -1, which must not be used as an index. verdictText then
        // answers "passes" without looking at the control, so an empty name will do.
        if (v.failing >= 0) {
            // G=120 against the red base bound 105 fails comparison 1, an upper limit, so
            // raiseControl[red][1] is named, with 4 presses: 105 + 20 is the first bound above
            // 120.
            const auto& controls = v.raise ? words.raiseControl : words.lowerControl;
            control = &controls[indexOf(id)][v.failing];
        }
        lines.push_back("pixel " + calibration::verdictText(v, control != nullptr ? *control : std::string()));
    } else {
        lines.push_back("pixel: -");
    }
    return lines;
}

}  // namespace

PanelText panelText(const PanelInput& input) {
    // Static, so the pointer stored in the copied input stays valid; without words the gesture
    // texts come out empty.
    static const PanelWords noWords;
    PanelInput in = input;
    if (in.words == nullptr) in.words = &noWords;
    const PanelWords& words = *in.words;
    PanelText text;
    text.red = playerColumn(PlayerId::red, in.redOffsets, in.red, in);
    text.blue = playerColumn(PlayerId::blue, in.blueOffsets, in.blue, in);
    std::string camera = "camera " + input.camera.device + " " + std::to_string(input.camera.width) + "x" +
                         std::to_string(input.camera.height) + " " + fixedNumber(input.camera.framesPerSecond, 1) +
                         " fps, display " + fixedNumber(input.displayPassesPerSecond, 1) + " passes/s";
    // A long device path is cut off rather than running on past the window.
    if (camera.size() > maxCommonLine) camera.resize(maxCommonLine);
    text.common.push_back(camera);
    if (input.hovering) {
        text.common.push_back("pixel (" + std::to_string(input.hoverX) + ", " + std::to_string(input.hoverY) + "): R " +
                              std::to_string(input.hoverR) + " G " + std::to_string(input.hoverG) + " B " +
                              std::to_string(input.hoverB) + words.pickHint);
    } else {
        text.common.push_back(words.pointHint);
    }
    text.common.push_back(words.startBefore + core::offsetsText(input.redOffsets, input.blueOffsets) +
                          words.startAfter);
    return text;
}

PlayerStats outlineStats(const std::vector<Blob>& kept, const std::vector<Blob>& dropped, int maskPixels) {
    // tooSmall and tooLarge stay 0 here, as blob lists do not tell them; the caller has to fill
    // them in.
    PlayerStats stats;
    stats.maskPixels = maskPixels;
    stats.blobsFound = static_cast<int>(kept.size() + dropped.size());
    for (const std::vector<Blob>* list : {&kept, &dropped}) {
        for (const Blob& b : *list)
            stats.longestOutline = std::max(stats.longestOutline, static_cast<int>(b.points.size()));
    }
    return stats;
}

}  // namespace camduel::core
