#pragma once

// What the calibration view tells the player about a colour rule, worked out
// without any drawing: the rule's effective limits as text, why a pixel fails
// it and which offset's control fixes that, and how far the offsets must
// move so that a set of picked pixels passes (the eyedropper).
//
// Provides: limitsText, pressesToHold, judgePixel and verdictText,
// widenToPass.
// Relies on: core/ColourRule and the C++17 library.
// Limits: pure functions of their arguments; the live offsets belong to the
// game.

#include <cstddef>
#include <string>

#include "core/ColourRule.h"

namespace camduel::core {

namespace calibration {

constexpr int comparisonCount = colour_rule::comparisonCount;

// The pixels a rule lets through, channel by channel, e.g.
// "71 <= R <= 255, G <= 104, B <= 9": inclusive limits on byte values, the
// notation the hover verdict uses too. A channel whose limits exclude no byte
// is left out; a channel with a lower limit shows its upper one too. A rule
// that no byte triple can pass reads "nothing passes", one that every triple
// passes "everything passes".
std::string limitsText(const colour_rule::ColourRule& rule);

// Presses of one adjust control that make comparison k hold for a channel
// value: the raise control for an upper limit, the lower one for a lower
// limit. 0 when
// it holds already; -1 when no number of presses gets there (an offset that
// is NaN or infinite, or so large that adding 5 no longer changes it).
long pressesToHold(const int base[comparisonCount], const float offsets[comparisonCount], int k, int value);

// The hover read-out for one rule and one pixel.
struct Verdict {
    int failing = -1;    // first comparison that fails, -1 when the pixel passes
    int value = 0;       // the channel value that comparison sees
    float bound = 0.0f;  // that comparison's bound (base plus offset)
    int edge = 0;        // the last byte value it lets through: the largest for an
                         // upper limit, the smallest for a lower one; outside
                         // 0..255 when it lets no byte through
    bool raise = false;  // raising offset `failing` moves the bound towards the value
    long presses = 0;    // how many steps make the comparison hold, -1: none do
};
Verdict judgePixel(const int base[comparisonCount], const float offsets[comparisonCount], int r, int g, int b);
// "passes", or the failing limit as limitsText writes it, followed by the
// control that fixes it as the front end names it (`control`, e.g. "'2'")
// and the presses: "G=120 fails G <= 104: '2' x4", "R=70 fails 71 <= R:
// 'r' x1" or "B=3 fails, no B passes: '3' x1".
std::string verdictText(const Verdict& verdict, const std::string& control);

// The eyedropper: offsets that let every one of `count` RGB pixels (three
// bytes each) pass. Only the offsets whose bound excludes some pixel move,
// each by the smallest multiple of 5 that is enough; an offset that no
// number of steps can fix is left as it is.
struct Widening {
    float offsets[comparisonCount];
    bool changed[comparisonCount];
    bool anyChanged() const;
};
Widening widenToPass(const int base[comparisonCount], const float offsets[comparisonCount], const unsigned char* rgb,
                     std::size_t count);

}  // namespace calibration

}  // namespace camduel::core
