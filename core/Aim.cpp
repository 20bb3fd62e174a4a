#include "core/Aim.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/FloatBulk.h"
#include "core/OutlineAngles.h"
#include "core/Scene.h"

namespace camduel::core {

namespace {

constexpr int smoothingRadius = 50;
constexpr int smoothingWindow = 2 * smoothingRadius + 1;  // 101 points
constexpr double quarterTurn = 1.5707963267948966;

static_assert(sizeof(Point) == 3 * sizeof(float), "points are packed x, y, z triples");

// True when every coordinate is a whole number small enough that any sum of
// 101 of them, in any order, is exact in single precision.
bool hasSmallWholeCoordinates(const std::vector<Point>& points) {
    constexpr float limit = 65536.0f;  // 101 * 2^16 < 2^24
    return float_bulk::allWholeBelow(&points.data()->x, 3 * points.size(), limit);
}

// The directions of one outline, stored in its points and left in angles as
// one contiguous array for the turn search.
void directionsInto(std::vector<Point>& points, std::vector<float>& angles, DirectionKernel kernel) {
    const size_t n = points.size();
    angles.resize(n);
    if (kernel == DirectionKernel::vectorised) {
        outline_angles::outlineDirections(&points.data()->x, n, angles.data());
        return;
    }
    // The same arithmetic as the vectorised kernel's exact fallback, for
    // every point: double differences, one std::atan2, rounded to float.
    for (size_t k = 0; k < n; ++k) {
        const size_t next = k + 1 == n ? 0 : k + 1;
        const double dy = static_cast<double>(points[k].y) - static_cast<double>(points[next].y);
        const double dx = static_cast<double>(points[k].x) - static_cast<double>(points[next].x);
        angles[k] = static_cast<float>(std::atan2(dy, dx));
        points[k].z = angles[k];
    }
}

// Every field of a found blob but its outline.
void copyMeasurements(const Blob& from, Blob& to) {
    to.area = from.area;
    to.perimeter = from.perimeter;
    to.boundingRect = from.boundingRect;
    to.centroid = from.centroid;
    to.isHole = from.isHole;
    to.pointCount = from.pointCount;
}

bool longEnough(const Blob& blob) { return blob.points.size() >= static_cast<size_t>(scene::minOutlinePoints); }

}  // namespace

void smoothOutline(const std::vector<Point>& in, std::vector<Point>& out) {
    const int n = static_cast<int>(in.size());
    out.assign(in.size(), Point());
    if (n == 0) return;

    if (n >= smoothingWindow && hasSmallWholeCoordinates(in)) {
        // Every partial sum is a whole number below 2^24, so single-precision
        // addition is exact in any order: a sliding window gives the same
        // bits as adding all 101 points for every output. The window sums go
        // to the output first and are divided all at once, vectorised (each
        // quotient correctly rounded, as the scalar division).
        float sumX = 0.0f, sumY = 0.0f, sumZ = 0.0f;
        for (int l = 0; l < smoothingWindow; ++l) {
            sumX += in[l].x;
            sumY += in[l].y;
            sumZ += in[l].z;
        }
        int centre = smoothingRadius;        // (k + 50) mod n
        int entering = smoothingWindow % n;  // (k + 101) mod n
        for (int k = 0; k < n; ++k) {
            Point& s = out[centre];
            s.x = sumX;
            s.y = sumY;
            s.z = sumZ;
            // The difference of two whole numbers below 2^16 is exact, and
            // so is the new window sum: one addition per step.
            sumX += in[entering].x - in[k].x;
            sumY += in[entering].y - in[k].y;
            sumZ += in[entering].z - in[k].z;
            if (++centre == n) centre = 0;
            if (++entering == n) entering = 0;
        }
        float_bulk::divideInPlace(&out.data()->x, 3 * in.size(), static_cast<float>(smoothingWindow));
        return;
    }

    // Fractional or huge coordinates: rounding depends on the order of the
    // additions, so add the 101 points in order for every output.
    for (int k = 0; k < n; ++k) {
        float sumX = 0.0f, sumY = 0.0f, sumZ = 0.0f;
        for (int l = 0; l < smoothingWindow; ++l) {
            const Point& p = in[(k + l) % n];
            sumX += p.x;
            sumY += p.y;
            sumZ += p.z;
        }
        Point& s = out[(k + smoothingRadius) % n];
        s.x = sumX / static_cast<float>(smoothingWindow);
        s.y = sumY / static_cast<float>(smoothingWindow);
        s.z = sumZ / static_cast<float>(smoothingWindow);
    }
}

DirectionKernel builtDirectionKernel() {
    // Highway's WebAssembly target has no double vectors, so the vectorised
    // arc tangent runs on emulated ones there; measured under node, the plain
    // loop took about two thirds of its time.
#if defined(__EMSCRIPTEN__)
    return DirectionKernel::plainLoop;
#else
    return DirectionKernel::vectorised;
#endif
}

void assignDirections(std::vector<Point>& points) {
    std::vector<float> angles;
    directionsInto(points, angles, builtDirectionKernel());
}

Point sharpestTurn(const std::vector<Blob>& blobs) {
    Point aim;
    float best = -std::numeric_limits<float>::infinity();
    for (const Blob& blob : blobs) {
        const std::vector<Point>& points = blob.points;
        const size_t n = points.size();
        for (size_t l = 0; l < n; ++l) {
            const double angle = points[l].z;
            const double turn = angle - static_cast<double>(points[l + 1 == n ? 0 : l + 1].z);
            if (turn > best) {
                best = static_cast<float>(turn);
                aim.x = points[l].x;
                aim.y = points[l].y;
                aim.z = static_cast<float>(angle - quarterTurn);
            }
        }
    }
    return aim;
}

Point findAim(const std::vector<Blob>& found, std::vector<Blob>& kept, std::vector<Blob>* dropped, AimBuffers& buffers,
              DirectionKernel directions) {
    // Sizes first, so the lists keep the records (and their point lists'
    // memory) they had when the counts repeat from frame to frame.
    size_t keptCount = 0;
    for (const Blob& blob : found) keptCount += longEnough(blob);
    kept.resize(keptCount);
    if (dropped) dropped->resize(found.size() - keptCount);

    size_t k = 0, d = 0;
    for (const Blob& blob : found) {
        if (!longEnough(blob)) {
            if (dropped) (*dropped)[d++] = blob;
            continue;
        }
        Blob& out = kept[k++];
        copyMeasurements(blob, out);
        smoothOutline(blob.points, out.points);
    }

    // Directions, then the sharpest turn over all blobs with one running
    // best, as sharpestTurn does; each outline's search runs on its angles
    // while they are at hand in one array (a blob's directions depend only
    // on its own points).
    float best = -std::numeric_limits<float>::infinity();
    const Point* chosen = nullptr;
    for (Blob& blob : kept) {
        directionsInto(blob.points, buffers.angles, directions);
        const int64_t l = outline_angles::sharpestTurn(buffers.angles.data(), buffers.angles.size(), best);
        if (l >= 0) chosen = &blob.points[static_cast<size_t>(l)];
    }
    Point aim;
    if (chosen != nullptr) {
        aim.x = chosen->x;
        aim.y = chosen->y;
        aim.z = static_cast<float>(static_cast<double>(chosen->z) - quarterTurn);
    }
    return aim;
}

}  // namespace camduel::core
