#pragma once

// Whole arrays of floats at once, for the outline smoothing: a check that
// every value is a small whole number, and division by one divisor with each
// quotient correctly rounded as the scalar division gives it (so bit for bit
// the same). The vector width is chosen at run time like the segmentation's
// (see RuleSegmentation.h).
//
// Provides: allWholeBelow, divideInPlace.
// Relies on: Google Highway's run-time dispatch.
// Limits: plain float arrays; no alignment needed.

#include <cstddef>

namespace camduel::core::float_bulk {

// True when every values[i] (i < count) is a whole number with |v| < limit;
// NaN and the infinities are not.
bool allWholeBelow(const float* values, std::size_t count, float limit);

// values[i] = values[i] / divisor for i < count.
void divideInPlace(float* values, std::size_t count, float divisor);

}  // namespace camduel::core::float_bulk
