#pragma once

// What every fuzz target demands of the blob search and the aim step, checked
// after each call. A broken rule prints what was wrong and aborts, which
// libFuzzer reports as a crash with the input that caused it.

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "core/BlobFinder.h"
#include "core/Geometry.h"

namespace camduel::fuzz {

// The game's blob search: areas strictly between 20 and 27200, at most ten
// blobs; the aim step keeps outlines of 250 points or more.
constexpr int gameMinArea = 20;
constexpr int gameMaxArea = 27200;
constexpr int gameMaxBlobs = 10;
constexpr int gameMinOutlinePoints = 250;

inline void require(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", rule);
    std::abort();
}

// The records of one search (or what the aim step left of them): at most
// maxBlobs, every area strictly between the bounds, largest first, pointCount
// telling the length of the outline.
inline void checkBlobRecords(const std::vector<core::Blob>& blobs, int minArea, int maxArea, int maxBlobs) {
    require(blobs.size() <= static_cast<std::size_t>(maxBlobs < 0 ? 0 : maxBlobs), "at most maxBlobs records");
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        const core::Blob& blob = blobs[i];
        require(blob.area > static_cast<float>(minArea) && blob.area < static_cast<float>(maxArea),
                "area strictly between the bounds");
        if (i > 0) require(blob.area <= blobs[i - 1].area, "areas in descending order");
        require(blob.pointCount == static_cast<int>(blob.points.size()), "pointCount equals the number of points");
    }
}

// What the aim step leaves: only outlines of at least minOutlinePoints points,
// each record's count still in step, and an aim that is either none
// (0, 0, 0) or finite in every coordinate.
inline void checkAfterAim(const std::vector<core::Blob>& blobs, const core::Point& aim, int minOutlinePoints) {
    for (const core::Blob& blob : blobs) {
        require(blob.points.size() >= static_cast<std::size_t>(minOutlinePoints),
                "outlines kept by the aim are long enough");
        require(blob.pointCount == static_cast<int>(blob.points.size()),
                "pointCount equals the number of points after the aim");
    }
    const bool none = aim.x == 0.0f && aim.y == 0.0f && aim.z == 0.0f;
    const bool finite = std::isfinite(aim.x) && std::isfinite(aim.y) && std::isfinite(aim.z);
    require(none || finite, "aim is (0, 0, 0) or finite");
}

// Runs one input's work; an exception escaping it is a finding.
template <class Body>
int runGuarded(Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception escaped: %s\n", e.what());
        std::abort();
    } catch (...) {
        std::fprintf(stderr, "unknown exception escaped\n");
        std::abort();
    }
    return 0;
}

// Reads the fuzz input front to back; past its end every read gives zero.
class ByteReader {
public:
    ByteReader(const unsigned char* data, std::size_t size) : data(data), size(size) {}

    unsigned char byte() { return position < size ? data[position++] : 0; }
    unsigned int u16() { return static_cast<unsigned int>(byte()) | static_cast<unsigned int>(byte()) << 8; }
    float f32() {
        unsigned char raw[4] = {byte(), byte(), byte(), byte()};
        float value;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }
    // Fills `out` from the rest of the input, repeating it when it runs short
    // (zeros when nothing is left), so any size gets a picture.
    void fill(unsigned char* out, std::size_t count) {
        const std::size_t left = size - position;
        for (std::size_t i = 0; i < count; ++i) out[i] = left == 0 ? 0 : data[position + i % left];
        position += count < left ? count : left;
    }
    [[nodiscard]] std::size_t remaining() const { return size - position; }

private:
    const unsigned char* data;
    std::size_t size;
    std::size_t position = 0;
};

}  // namespace camduel::fuzz
