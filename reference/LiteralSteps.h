#pragma once

// The game's per-frame steps exactly as first written, one plain loop each:
// the two colour rules as six strict float comparisons per pixel into masks
// of three bytes per pixel, the 101 single-precision additions per smoothed
// point, and float(std::atan2) per direction. Not used by the game: kept as
// the reference its vectorised steps must equal bit for bit (tests) and are
// timed against (benchmarks).

#include <vector>

#include "core/Geometry.h"

namespace camduel::reference {

// Whether a pixel (R, G, B first) passes a rule of six bounds base[k] +
// offsets[k], compared in order, the first failure ending the test.
bool literalRule(const int base[6], const float offsets[6], const unsigned char* pixel);

// Both rules over pixelCount pixels into two three-byte-per-pixel masks.
void literalMasks(const unsigned char* rgb, int pixelCount, const float redAdj[6], const float bluAdj[6],
                  unsigned char* redMask, unsigned char* blueMask);

// out[(k + 50) mod n] = the in-order single-precision sum of in[k] ..
// in[k + 100] (indices wrapping), divided by 101.
void literalSmooth(const std::vector<core::Point>& in, std::vector<core::Point>& out);

// z of each point := float(atan2) of the step from the next point back to it.
void literalDirections(std::vector<core::Point>& points);

}  // namespace camduel::reference
