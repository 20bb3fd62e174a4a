#pragma once

// A player's aim from the outlines of their blobs: outlines too short to aim
// with are set aside, the rest smoothed; every smoothed point gets the
// direction of the outline there, and the aim is the point where that
// direction falls most sharply to the next point's, turned a quarter turn.
//
// Provides: isNoAim, the three passes (smoothOutline, assignDirections,
// sharpestTurn) each on its own, findAim over a blob list, and the choice of
// direction kernel.
// Relies on: core/OutlineAngles and core/FloatBulk (vectorised, bit for bit
// the plain loops' results) and the C++17 library.
// Limits: outlines are taken as closed; a blob list searched by findAim is
// read, never changed. Not thread-safe through shared buffers: one
// AimBuffers per caller.

#include <vector>

#include "core/BlobFinder.h"
#include "core/Geometry.h"

namespace camduel::core {

// An aim with any coordinate exactly 0 is no aim ((0, 0, 0) is what findAim
// leaves without a turn); NaN counts as an aim.
[[nodiscard]] inline bool isNoAim(const Point& aim) { return aim.x == 0.0f || aim.y == 0.0f || aim.z == 0.0f; }

// out[t] = mean of the 101 points in[t-50] .. in[t+50] (indices wrap
// around), with single-precision sums added in order; out gets in's size.
// in and out must be different lists.
void smoothOutline(const std::vector<Point>& in, std::vector<Point>& out);

// z of each point := the direction from the next point back to this one,
// float(atan2(dy, dx)) with the differences in double precision.
void assignDirections(std::vector<Point>& points);

// The first point with the greatest fall of z to its successor, over all
// blobs in order (the best turn kept as a float), with its z turned back a
// quarter turn; (0, 0, 0) when there is no point.
[[nodiscard]] Point sharpestTurn(const std::vector<Blob>& blobs);

// How the directions are computed; both give float(std::atan2(dy, dx)) of
// the C library bit for bit: Highway's vectorised arc tangent with its exact
// fallback (core/OutlineAngles), or a plain loop of std::atan2.
enum class DirectionKernel { vectorised, plainLoop };
// The kernel of this build: vectorised natively, the plain loop on
// WebAssembly, where Highway has no double vectors.
DirectionKernel builtDirectionKernel();

// Scratch memory findAim reuses from call to call.
struct AimBuffers {
    std::vector<float> angles;
};

// The aim of one player from the blobs a search found. `kept` becomes the
// found blobs with at least scene::minOutlinePoints outline points, in order,
// each with its outline smoothed and its directions assigned (the other
// fields as found); when `dropped` is given it becomes the shorter ones, as
// found. Lists are resized, never reallocated when their sizes repeat.
// `found` must not be `kept` or `dropped`. Returns sharpestTurn(kept).
// `directions` chooses the direction kernel (for tests and benchmarks).
Point findAim(const std::vector<Blob>& found, std::vector<Blob>& kept, std::vector<Blob>* dropped, AimBuffers& buffers,
              DirectionKernel directions = builtDirectionKernel());

}  // namespace camduel::core
