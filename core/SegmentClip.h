#pragma once

// Clipping of a straight segment between whole-pixel end points to a
// picture's pixel rectangle, giving whole-pixel end points again.
//
// Provides: clipSegment. An end point outside the rows 0..height-1 is first
// moved along the segment onto the nearest of those two rows, then one
// outside the columns 0..width-1 onto the nearest of those columns; each move
// is measured from the point being moved towards the other end (as that
// other end stands at that moment) and its length in the other coordinate is
// truncated towards zero. Because of that truncation the clipped segment's
// slope can differ a little from the original's, which is what the outlines
// of filled triangles show at the picture's border.
// Relies on: the C++ standard library only.
// Limits: coordinates within +-2^30 (products are taken in 64 bits).

#include "core/RgbImage.h"

namespace camduel::core {

// Moves a and b onto the visible part of the segment between them. False,
// with a and b unspecified, when no part of it lies inside the picture.
// width and height must be at least 1.
[[nodiscard]] bool clipSegment(int width, int height, PixelPoint& a, PixelPoint& b);

}  // namespace camduel::core
