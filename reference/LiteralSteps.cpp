/*
 * Judges pixels and processes outlines with separate plain loops: literalMasks runs literalRule
 * twice per pixel, while literalSmooth and literalDirections treat the points as a closed ring.
 * literalDirections overwrites z, and literalSmooth averages z along with x and y, so the order of
 * those two calls matters.
 */
#include "reference/LiteralSteps.h"

#include <cmath>

#include "core/ColourRule.h"

namespace camduel::reference {

using core::Point;

bool literalRule(const int base[6], const float offsets[6], const unsigned char* p) {
    for (int k = 0; k < 6; ++k) {
        const float bound = static_cast<float>(base[k]) + offsets[k];
        const float v = static_cast<float>(p[k % 3]);
        // The negation makes a NaN bound reject the pixel. Equality fails too, for upper and lower
        // bounds alike.
        if (!(k < 3 ? v < bound : v > bound)) return false;
    }
    return true;
}

void literalMasks(const unsigned char* rgb, int pixelCount, const float redAdj[6], const float bluAdj[6],
                  unsigned char* redMask, unsigned char* blueMask) {
    for (int i = 0; i < 3 * pixelCount; i += 3) {
        const unsigned char r = literalRule(core::colour_rule::redBase, redAdj, rgb + i) ? 255 : 0;
        const unsigned char b = literalRule(core::colour_rule::blueBase, bluAdj, rgb + i) ? 255 : 0;
        redMask[i] = redMask[i + 1] = redMask[i + 2] = r;
        blueMask[i] = blueMask[i + 1] = blueMask[i + 2] = b;
    }
}

void literalSmooth(const std::vector<Point>& in, std::vector<Point>& out) {
    const size_t n = in.size();
    // in and out must be different vectors, since this wipes out before in is read.
    out.assign(n, Point());
    for (size_t k = 0; k < n; ++k) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        // A ring shorter than 101 points is lapped: with 50 points, the starting point is added
        // three times and the others twice.
        for (size_t l = 0; l <= 100; ++l) {
            x += in[(k + l) % n].x;
            y += in[(k + l) % n].y;
            z += in[(k + l) % n].z;
        }
        out[(k + 50) % n] = Point{x / 101.0f, y / 101.0f, z / 101.0f};
    }
}

void literalDirections(std::vector<Point>& p) {
    const size_t n = p.size();
    for (size_t k = 0; k < n; ++k) {
        // For the last point this is p[0], whose z is already replaced; only x and y are read, so
        // working in place is sound.
        const Point& next = p[(k + 1) % n];
        p[k].z = static_cast<float>(std::atan2(double(p[k].y) - double(next.y), double(p[k].x) - double(next.x)));
    }
}

}  // namespace camduel::reference
