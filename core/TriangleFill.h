#pragma once

// Filling a triangle with whole-pixel corners, pixel for pixel as OpenCV's
// fillPoly (8-connected outline, no sub-pixel shift) fills it, so pictures
// drawn here match pictures drawn with it byte for byte.
//
// Provides: fillTriangle. The filled set is the union of two parts:
// - the inside: on each row y, every column from the ceiling to the floor of
//   where the triangle's edges cross that row, an edge's crossing stepped
//   down from its upper end in 16.16 fixed point with the step truncated
//   towards zero;
// - the outline: each edge clipped to the picture (clipSegment) and drawn as
//   an 8-connected line through the pixel nearest the exact line in each
//   column (mostly horizontal edges) or row (mostly vertical ones). Exact
//   half-way cases go to the row of the edge's left end, or to the left
//   column.
// Corners may come in any order; a degenerate triangle (a line or a point)
// draws its outline.
// Relies on: the C++ standard library and core/SegmentClip only.
// Limits: corner coordinates within +-2^30; checked against OpenCV 4.6 for
// corners up to a million pixels outside the picture.

#include <array>

#include "core/RgbImage.h"

namespace camduel::core {

void fillTriangle(const RgbImageView& image, const std::array<PixelPoint, 3>& corners, Rgb colour);

}  // namespace camduel::core
