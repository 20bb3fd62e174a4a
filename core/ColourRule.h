#pragma once

namespace camduel::core {

// The two colour rules that classify camera pixels, one per player. A rule is
// a box in RGB: six strict comparisons, each bound a fixed base plus an
// adjustable float offset. Segmentation and calibration share this one copy,
// so what the calibration view reports is exactly what the game decides.
//
// Provides: the rules' bases, ColourRule (a rule as exclusive integer limits
// on byte values) and the float bound of each comparison.
// Relies on: the C++17 library only.
// Limits: channel values are bytes (0..255); offsets are any float.

namespace colour_rule {

// Comparison k of a rule (0..5, the order in which a rule tests them):
// 0..2 are upper limits on R, G, B (value < bound), 3..5 lower limits on
// R, G, B (value > bound).
constexpr int comparisonCount = 6;
inline constexpr bool isUpper(int comparison) { return comparison < 3; }
inline constexpr int channelOf(int comparison) { return comparison % 3; }

// Base values of the two rules, in the order the offsets shift them.
constexpr int redBase[comparisonCount] = {260, 105, 10, 70, -15, -15};
constexpr int blueBase[comparisonCount] = {45, 135, 285, -35, -10, 55};

// Integer limits equivalent to the strict float comparisons on byte values:
// for a whole number v, v < f exactly when v < ceil(f), and v > f exactly when
// v > floor(f). Clamped to -1..256, which keeps them in int range without
// changing any outcome for values 0..255; NaN makes the comparison fail for
// every byte, as a comparison with NaN never holds.
int upperLimit(float bound);
int lowerLimit(float bound);

// The float bound of comparison k: base plus offset, in float arithmetic.
inline float bound(const int base[comparisonCount], const float offsets[comparisonCount], int k) {
    return static_cast<float>(base[k]) + offsets[k];
}

// A rule with its bounds turned into exclusive integer limits.
struct ColourRule {
    int limit[comparisonCount];  // limit[k] is exclusive in the direction of comparison k

    ColourRule(const int base[comparisonCount], const float offsets[comparisonCount]);

    // Whether comparison k holds for a channel value 0..255.
    bool holds(int comparison, int value) const {
        return isUpper(comparison) ? value < limit[comparison] : value > limit[comparison];
    }
    bool passes(int r, int g, int b) const;
    // The comparison that fails first in the rule's order, or -1 when all hold.
    int firstFailure(int r, int g, int b) const;
};

}  // namespace colour_rule

}  // namespace camduel::core
