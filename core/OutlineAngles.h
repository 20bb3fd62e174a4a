#pragma once

// Outline directions in bulk: the stored single-precision angle of many
// (dy, dx) steps at once, bit for bit what float(std::atan2(dy, dx)) gives.
// A vectorised double-precision arc tangent decides a lane only when its
// result, widened by an error bound far above the method's own error, still
// rounds to one float; steps along an axis get their exact results, and every
// other lane (zero-length steps, infinities, NaN, and results next to a
// float rounding boundary) takes std::atan2. The vector width is chosen at
// run time like the segmentation's (see RuleSegmentation.h).
//
// Provides: storedAtan2, vectorAtan2, outlineDirections, sharpestTurn.
// Relies on: Google Highway's run-time dispatch and its vector arc tangent.
// Limits: double-precision steps in, float angles out.

#include <cstddef>
#include <cstdint>

namespace camduel::core::outline_angles {

// out[i] = float(std::atan2(dy[i], dx[i])) for i < count.
void storedAtan2(const double* dy, const double* dx, float* out, std::size_t count);

// The relative error bound the vector lanes are widened by.
constexpr double relativeErrorBound = 1.0 / 1099511627776.0;  // 2^-40

// The vector arc tangent itself, without the check and fallback: for tests
// of its error against a long double reference.
void vectorAtan2(const double* dy, const double* dx, double* out, std::size_t count);

// The directions of a closed outline of n points stored as packed (x, y, z)
// floats: z[k] = float(std::atan2(y[k] - y[k+1], x[k] - x[k+1])) with the
// differences in double precision and k + 1 wrapping to 0; the angles are
// also written to angles[0 .. n).
void outlineDirections(float* xyz, std::size_t n, float* angles);

// The search for the sharpest turn over one closed outline of n stored
// angles, continuing from best: for l in order, turn = z[l] - z[(l + 1) mod n]
// in double precision, and a turn strictly greater than best becomes the new
// best (stored as a float). Returns the index of the last such update, or -1
// when none; best holds the final value.
int64_t sharpestTurn(const float* z, std::size_t n, float& best);

}  // namespace camduel::core::outline_angles
