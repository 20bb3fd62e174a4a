#include "core/CalibrationPanel.h"

#include <algorithm>

#include "core/Calibration.h"
#include "core/NumberText.h"
#include "core/OffsetsText.h"
#include "core/Scene.h"

namespace camduel::core {

namespace {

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
    lines.push_back("mask " + std::to_string(stats.maskPixels) + " px, " + std::to_string(stats.blobsFound) +
                    (stats.blobsFound == 1 ? " blob" : " blobs") + ", longest " + std::to_string(stats.longestOutline) +
                    "/" + std::to_string(scene::minOutlinePoints) + " pts");
    lines.push_back("left out for area: " + std::to_string(stats.tooSmall) + " too small, " +
                    std::to_string(stats.tooLarge) + " too large");
    if (input.hovering) {
        const calibration::Verdict v = calibration::judgePixel(keys, offsets, input.hoverR, input.hoverG, input.hoverB);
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
    std::string camera = "camera " + input.camera.device + " " + std::to_string(input.camera.width) + "x" +
                         std::to_string(input.camera.height) + " " + fixedNumber(input.camera.framesPerSecond, 1) +
                         " fps, display " + fixedNumber(input.displayPassesPerSecond, 1) + " passes/s";
    // A long device path is cut off rather than running on past the window.
    if (camera.size() > maxCommonLine) camera.resize(maxCommonLine);
    text.common.push_back(camera);
    if (input.hovering) {
        text.common.push_back("pixel (" + std::to_string(input.hoverX) + ", " + std::to_string(input.hoverY) + "): R " +
                              std::to_string(input.hoverR) + " G " + std::to_string(input.hoverG) + " B " +
                              std::to_string(input.hoverB) + "; left click widens red, right click blue");
    } else {
        text.common.push_back("point at the picture to read a pixel; Tab returns to the game");
    }
    text.common.push_back("to start with these offsets: " + offsetsOption(input.redOffsets, input.blueOffsets) +
                          "; press " + calibration::resetKey + " to reset them all");
    return text;
}

PlayerStats outlineStats(const std::vector<Blob>& kept, const std::vector<Blob>& dropped, int maskPixels) {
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
