#include "core/Calibration.h"

#include <cmath>

namespace camduel::core {

namespace calibration {

namespace {

constexpr char channelNames[3] = {'R', 'G', 'B'};
constexpr float step = 5.0f;
// Beyond this many presses a control is of no practical use, and the arithmetic
// below stays far inside the range where float steps of 5 are exact.
constexpr double maxPresses = 1.0e6;

bool holdsWith(const int base[comparisonCount], int k, float offset, int value) {
    const float b = static_cast<float>(base[k]) + offset;
    return colour_rule::isUpper(k) ? value < colour_rule::upperLimit(b) : value > colour_rule::lowerLimit(b);
}

// The offset after n presses of the control that widens comparison k.
float offsetAfter(int k, float offset, long presses) {
    const float moved = step * static_cast<float>(presses);
    return colour_rule::isUpper(k) ? offset + moved : offset - moved;
}

}  // namespace

std::string limitsText(const colour_rule::ColourRule& rule) {
    std::string text;
    bool empty = false;
    for (int c = 0; c < 3; ++c) {
        const int lowest = rule.limit[c + 3] + 1;  // smallest byte the lower limit lets through
        const int highest = rule.limit[c] - 1;     // largest byte the upper limit lets through
        if (lowest > highest || highest < 0 || lowest > 255) {
            empty = true;
            continue;
        }
        const bool lowerExcludes = lowest > 0;
        const bool upperExcludes = highest < 255;
        if (!lowerExcludes && !upperExcludes) continue;
        if (!text.empty()) text += ", ";
        // "71 <= R <= 255" with a lower limit, "G <= 104" without.
        if (lowerExcludes) text += std::to_string(lowest) + " <= ";
        text += channelNames[c];
        text += " <= " + std::to_string(highest);
    }
    if (empty) return "nothing passes";
    if (text.empty()) return "everything passes";
    return text;
}

long pressesToHold(const int base[comparisonCount], const float offsets[comparisonCount], int k, int value) {
    const float offset = offsets[k];
    if (holdsWith(base, k, offset, value)) return 0;
    if (!std::isfinite(offset)) return -1;
    // The bound must pass the value: upper limits rise above it, lower ones
    // fall below it. d is how far the bound is on the wrong side.
    const double boundNow = static_cast<double>(base[k]) + static_cast<double>(offset);
    const double d = colour_rule::isUpper(k) ? value - boundNow : boundNow - value;
    double n = std::floor(d / step) + 1.0;
    if (n < 1.0) n = 1.0;
    if (n > maxPresses) return -1;
    // Float rounding of a far-off offset can leave the first estimate one
    // step short; two more steps settle it or nothing will.
    for (long presses = static_cast<long>(n), tries = 0; tries < 3; ++presses, ++tries) {
        if (holdsWith(base, k, offsetAfter(k, offset, presses), value)) return presses;
    }
    return -1;
}

Verdict judgePixel(const int base[comparisonCount], const float offsets[comparisonCount], int r, int g, int b) {
    Verdict v;
    const colour_rule::ColourRule limits(base, offsets);
    v.failing = limits.firstFailure(r, g, b);
    if (v.failing < 0) return v;
    const int channels[3] = {r, g, b};
    const int k = v.failing;
    v.value = channels[colour_rule::channelOf(k)];
    v.bound = colour_rule::bound(base, offsets, k);
    v.edge = colour_rule::isUpper(k) ? limits.limit[k] - 1 : limits.limit[k] + 1;
    v.raise = colour_rule::isUpper(k);
    v.presses = pressesToHold(base, offsets, k, v.value);
    return v;
}

std::string verdictText(const Verdict& verdict, const std::string& control) {
    if (verdict.failing < 0) return "passes";
    const int k = verdict.failing;
    const char channel = channelNames[colour_rule::channelOf(k)];
    const std::string edge = std::to_string(verdict.edge);
    // "G=120 fails G <= 104: ", "R=70 fails 71 <= R: " or "B=3 fails, no B passes: ".
    std::string text = std::string(1, channel) + "=" + std::to_string(verdict.value);
    if (verdict.edge < 0 || verdict.edge > 255) {
        text += std::string(" fails, no ") + channel + " passes: ";
    } else if (colour_rule::isUpper(k)) {
        text += std::string(" fails ") + channel + " <= " + edge + ": ";
    } else {
        text += " fails " + edge + " <= " + channel + ": ";
    }
    if (verdict.presses < 0) return text + "no key fixes it";
    return text + control + " x" + std::to_string(verdict.presses);
}

bool Widening::anyChanged() const {
    for (bool c : changed)
        if (c) return true;
    return false;
}

Widening widenToPass(const int base[comparisonCount], const float offsets[comparisonCount], const unsigned char* rgb,
                     std::size_t count) {
    Widening w;
    for (int k = 0; k < comparisonCount; ++k) {
        w.offsets[k] = offsets[k];
        w.changed[k] = false;
    }
    if (count == 0) return w;
    // Per comparison only the most demanding value matters: the largest for
    // an upper limit, the smallest for a lower one.
    int highest[3] = {0, 0, 0}, lowest[3] = {255, 255, 255};
    for (std::size_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            const int v = rgb[3 * i + c];
            if (v > highest[c]) highest[c] = v;
            if (v < lowest[c]) lowest[c] = v;
        }
    }
    for (int k = 0; k < comparisonCount; ++k) {
        const int c = colour_rule::channelOf(k);
        const int value = colour_rule::isUpper(k) ? highest[c] : lowest[c];
        const long presses = pressesToHold(base, offsets, k, value);
        if (presses <= 0) continue;
        w.offsets[k] = offsetAfter(k, offsets[k], presses);
        w.changed[k] = true;
    }
    return w;
}

}  // namespace calibration

}  // namespace camduel::core
