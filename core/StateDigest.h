#pragma once

// A 64-bit digest of the duel state both pages of a networked game share
// after a step, so that the pages can tell they still agree by exchanging
// eight bytes instead of the state.
//
// Provides: Fnv1a64 (the hash, fed with bytes and numbers), stateDigest.
// Relies on: core/DuelGame's read accessors, core/MaskCoding (packing the
// masks' bits) and the C++17 library.
// Limits: covers what a step from two masks produces: both players' masks
// (which pixels are set),
// the blob search's records and counts, the kept (smoothed) blobs, aims,
// shots, whether each shot has hit, hit flags, the shot countdown and the
// match (on, hits to win, scores, winner). Left out on purpose: the
// offsets and the calibration view (each page's own, for its own camera),
// the last camera frame and the step count (a page may step its own frames
// for a preview). Floats are hashed by their bits, so equal digests need the
// same arithmetic on both pages (the same build of the core).

#include <cstddef>
#include <cstdint>

#include "core/DuelGame.h"

namespace camduel::core {

// FNV-1a over bytes, 64 bits; numbers are fed little-endian.
class Fnv1a64 {
public:
    void addBytes(const std::uint8_t* bytes, std::size_t count);
    void addU32(std::uint32_t value);
    void addFloat(float value);
    void addPoint(const Point& point);
    [[nodiscard]] std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

[[nodiscard]] std::uint64_t stateDigest(const DuelGame& game);

}  // namespace camduel::core
