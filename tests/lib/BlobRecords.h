/*
 * Walks two lists in step and returns the first difference as text, so a test can expect an empty
 * string and, on failure, read which record and field went wrong. Order counts: the same blobs in
 * another order differ.
 */
#pragma once

// Bit-exact comparison of two blob record lists, for the tests that hold a
// finder against its reference.

#include <cstring>
#include <string>
#include <vector>

#include "core/BlobFinder.h"

namespace camduel::testing {

// Compares representation, not value: 0.0f and -0.0f differ here although == calls them equal, and
// a NaN matches a NaN with the same bits.
inline bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The first difference between two record lists, or "".
inline std::string blobDifference(const std::vector<core::Blob>& want, const std::vector<core::Blob>& got) {
    // Returning here keeps got[i] in range in the loop below.
    if (want.size() != got.size())
        return "record count " + std::to_string(want.size()) + " vs " + std::to_string(got.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const core::Blob& w = want[i];
        const core::Blob& g = got[i];
        const std::string at = "record " + std::to_string(i) + ": ";
        if (!sameBits(w.area, g.area)) return at + "area";
        if (!sameBits(w.perimeter, g.perimeter)) return at + "perimeter";
        if (std::memcmp(&w.boundingRect, &g.boundingRect, sizeof w.boundingRect) != 0) return at + "boundingRect";
        if (std::memcmp(&w.centroid, &g.centroid, sizeof w.centroid) != 0) return at + "centroid";
        if (w.isHole != g.isHole) return at + "isHole";
        if (w.pointCount != g.pointCount) return at + "pointCount";
        // Sizes are compared first, so memcmp reads no further than either list holds.
        if (w.points.size() != g.points.size() ||
            std::memcmp(w.points.data(), g.points.data(), w.points.size() * sizeof(core::Point)) != 0)
            return at + "points";
    }
    return "";
}

}  // namespace camduel::testing
