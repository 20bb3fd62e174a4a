/*
 * Reduces each float bound to an integer once, when a ColourRule is built, so that testing a pixel
 * takes integer comparisons alone.
 */
#include "core/ColourRule.h"

#include <cmath>

namespace camduel::core {

namespace colour_rule {

// A bound of 104.5 gives 105, so 104 passes and 105 does not.
int upperLimit(float bound) {
    const float limit = std::ceil(bound);
    if (!(limit > -1.0f)) return -1;  // NaN included: nothing passes
    if (limit > 256.0f) return 256;
    return static_cast<int>(limit);
}

int lowerLimit(float bound) {
    // Must come before the clamp below, which would turn NaN into -1 and let every byte pass.
    if (std::isnan(bound)) return 256;  // a comparison with NaN never holds
    const float limit = std::floor(bound);
    if (!(limit > -1.0f)) return -1;
    if (limit > 256.0f) return 256;
    return static_cast<int>(limit);
}

ColourRule::ColourRule(const int base[comparisonCount], const float offsets[comparisonCount]) {
    for (int k = 0; k < comparisonCount; ++k) {
        const float b = bound(base, offsets, k);
        limit[k] = isUpper(k) ? upperLimit(b) : lowerLimit(b);
    }
}

// Upper limits are tested first, so a pixel failing several comparisons reports the lowest index.
int ColourRule::firstFailure(int r, int g, int b) const {
    const int channels[3] = {r, g, b};
    for (int k = 0; k < comparisonCount; ++k) {
        if (!holds(k, channels[channelOf(k)])) return k;
    }
    return -1;
}

bool ColourRule::passes(int r, int g, int b) const { return firstFailure(r, g, b) < 0; }

}  // namespace colour_rule

}  // namespace camduel::core
