#include "core/StateDigest.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/MaskCoding.h"

namespace camduel::core {

namespace {

constexpr std::uint64_t fnvPrime = 1099511628211ull;

void addBlob(Fnv1a64& hash, const Blob& blob) {
    hash.addFloat(blob.area);
    hash.addFloat(blob.perimeter);
    hash.addFloat(blob.boundingRect.x);
    hash.addFloat(blob.boundingRect.y);
    hash.addFloat(blob.boundingRect.width);
    hash.addFloat(blob.boundingRect.height);
    hash.addPoint(blob.centroid);
    hash.addU32(blob.isHole ? 1 : 0);
    hash.addU32(static_cast<std::uint32_t>(blob.pointCount));
    hash.addU32(static_cast<std::uint32_t>(blob.points.size()));
    for (const Point& point : blob.points) hash.addPoint(point);
}

// The list's length first, so that blobs cannot shift between two lists
// unnoticed.
void addBlobs(Fnv1a64& hash, const std::vector<Blob>& blobs) {
    hash.addU32(static_cast<std::uint32_t>(blobs.size()));
    for (const Blob& blob : blobs) addBlob(hash, blob);
}

// The mask one bit per pixel (set for a non-zero byte), eight pixels a
// byte: an eighth of the hashing, and the same digest whatever non-zero
// value marks a set pixel.
void addMaskBits(Fnv1a64& hash, const std::vector<std::uint8_t>& mask) {
    hash.addU32(static_cast<std::uint32_t>(mask.size()));
    std::uint8_t bits[64];
    std::size_t filled = 0;
    std::size_t i = 0;
    for (; i + 8 <= mask.size(); i += 8) {
        bits[filled++] = mask_coding::setBitsOf8(mask.data() + i);
        if (filled == sizeof bits) {
            hash.addBytes(bits, filled);
            filled = 0;
        }
    }
    // A mask of another size than 8k pixels (none the game makes) ends in a short group.
    if (i < mask.size()) {
        std::uint8_t last[8] = {};
        std::copy(mask.begin() + static_cast<std::ptrdiff_t>(i), mask.end(), last);
        bits[filled++] = mask_coding::setBitsOf8(last);
    }
    hash.addBytes(bits, filled);
}

}  // namespace

void Fnv1a64::addBytes(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        hash_ ^= bytes[i];
        hash_ *= fnvPrime;
    }
}

void Fnv1a64::addU32(std::uint32_t value) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    addBytes(bytes, sizeof bytes);
}

void Fnv1a64::addFloat(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    addU32(bits);
}

void Fnv1a64::addPoint(const Point& point) {
    addFloat(point.x);
    addFloat(point.y);
    addFloat(point.z);
}

std::uint64_t stateDigest(const DuelGame& game) {
    Fnv1a64 hash;
    hash.addU32(static_cast<std::uint32_t>(game.shotCountdown()));
    for (const PlayerId id : playerIds) {
        const Player& player = game.player(id);
        addMaskBits(hash, player.mask());
        const BlobFinder& finder = player.finder();
        hash.addU32(static_cast<std::uint32_t>(finder.blobCount));
        hash.addU32(static_cast<std::uint32_t>(finder.tooSmallCount));
        hash.addU32(static_cast<std::uint32_t>(finder.tooLargeCount));
        addBlobs(hash, finder.blobs);
        addBlobs(hash, player.blobs());
        hash.addPoint(player.aim());
        hash.addPoint(player.shot());
        hash.addU32(player.shotHasHit() ? 1 : 0);
        hash.addU32(player.hit() ? 1 : 0);
    }
    // A match is started on both pages alike and scored by the steps.
    const Match& match = game.match();
    hash.addU32(match.on ? 1 : 0);
    hash.addU32(static_cast<std::uint32_t>(match.hitsToWin));
    for (const PlayerId id : playerIds) hash.addU32(static_cast<std::uint32_t>(match.score(id)));
    hash.addU32(static_cast<std::uint32_t>(match.winner));
    return hash.value();
}

}  // namespace camduel::core
