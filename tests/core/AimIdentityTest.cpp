// The aim's fast paths against the steps as written: 101 single-precision
// additions in order per smoothed point, float(std::atan2) per direction, and
// the whole findAim against those, bit for bit, with every vector variant the
// CPU runs forced in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/Aim.h"
#include "core/OutlineAngles.h"
#include "core/RuleSegmentation.h"
#include "reference/LiteralSteps.h"
#include "tests/core/KernelChecks.h"

using namespace camduel;
using namespace camduel::core;
using namespace camduel::reference;

namespace {

enum class Kind { walk, wideWalk, fractional, huge, stairs, signedZeros, specials };

// An outline of n points of one kind: 8-connected walks (the finder's own
// kind), walks with whole coordinates up to 65535 (the prefix sums wrap),
// fractional and huge coordinates, runs of repeated points and straight runs
// along the axes (zero-length steps, the +-pi seam), signed zeros, and a few
// infinities and NaN.
std::vector<Point> outline(Kind kind, size_t n, std::mt19937& rng) {
    std::vector<Point> p(n);
    std::uniform_int_distribution<int> step(-1, 1);
    float x = 160, y = 120;
    for (size_t i = 0; i < n; ++i) {
        switch (kind) {
            case Kind::walk:
                x = std::clamp(x + step(rng), 0.0f, 319.0f);
                y = std::clamp(y + step(rng), 0.0f, 239.0f);
                p[i] = {x, y, 0.0f};
                break;
            case Kind::wideWalk: p[i] = {float(rng() % 65536), -float(rng() % 65536), float(int(rng() % 3) - 1)}; break;
            case Kind::fractional:
                p[i] = {float(rng() % 3200) / 10.0f + 0.05f, float(rng() % 2400) / 7.0f, 0.0f};
                break;
            case Kind::huge: p[i] = {float(rng() % 1000) * 1.0e5f, -float(rng() % 1000) * 3.0e4f, 0.0f}; break;
            case Kind::stairs:
                if (rng() % 3 == 0)
                    x += float(step(rng));
                else if (rng() % 2 == 0)
                    y += float(step(rng));
                p[i] = {x, y, 0.0f};
                break;
            case Kind::signedZeros:
                p[i] = {rng() % 2 ? 0.0f : -0.0f, rng() % 2 ? 0.0f : -0.0f, rng() % 2 ? 0.0f : -0.0f};
                if (rng() % 4 == 0) p[i].x = float(step(rng));
                break;
            case Kind::specials: {
                const float inf = std::numeric_limits<float>::infinity();
                const float values[] = {inf, -inf, std::nanf(""), 1.0e-40f, -1.0e-45f, 3.0e38f, 5.0f};
                p[i] = {float(i % 17), float(i % 13), 0.0f};
                if (rng() % 50 == 0) p[i].x = values[rng() % 7];
                if (rng() % 50 == 0) p[i].y = values[rng() % 7];
                break;
            }
        }
    }
    return p;
}

// Whether findAim on this blob list leaves the same kept blobs, bit for bit,
// and the same aim as the literal steps; `kept` and the buffers still hold
// the previous round's lists, as a game's do.
bool findAimMatchesLiteral(AimBuffers& buffers, std::vector<Blob>& kept, const std::vector<Blob>& blobs) {
    std::vector<Blob> want;
    for (const Blob& b : blobs) {
        if (b.points.size() < 250) continue;
        want.push_back(b);
        literalSmooth(b.points, want.back().points);
        literalDirections(want.back().points);
    }
    const Point wantAim = sharpestTurn(want);
    // Both direction kernels, whichever this build uses by default.
    bool same = true;
    for (DirectionKernel directions : {DirectionKernel::vectorised, DirectionKernel::plainLoop}) {
        const Point aim = findAim(blobs, kept, nullptr, buffers, directions);
        same = same && kept.size() == want.size() && std::memcmp(&aim, &wantAim, sizeof(Point)) == 0;
        for (size_t i = 0; same && i < want.size(); ++i) same = sameBits(want[i].points, kept[i].points);
    }
    return same;
}

}  // namespace

TEST(AimIdentity, SmoothingMatchesOrderedSums) {
    std::mt19937 rng(99);
    struct Case {
        Kind kind;
        size_t n;
        int outlines;
    } cases[] = {{Kind::walk, 250, 300},     {Kind::walk, 1500, 100},    {Kind::walk, 40000, 2},
                 {Kind::wideWalk, 70000, 2}, {Kind::wideWalk, 300, 200}, {Kind::fractional, 400, 100},
                 {Kind::huge, 400, 100},     {Kind::stairs, 600, 200},   {Kind::signedZeros, 300, 100},
                 {Kind::specials, 300, 50},  {Kind::walk, 7, 50},        {Kind::walk, 100, 50},
                 {Kind::walk, 101, 50},      {Kind::walk, 1, 5}};
    std::vector<Point> want, got;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.kind)) + " n=" + std::to_string(c.n));
        int mismatches = 0;
        for (int o = 0; o < c.outlines; ++o) {
            const std::vector<Point> in = outline(c.kind, c.n, rng);
            literalSmooth(in, want);
            smoothOutline(in, got);
            mismatches += !sameBits(want, got);
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(AimIdentity, DirectionsMatchStdAtan2) {
    std::mt19937 rng(5);
    const Kind kinds[] = {Kind::walk,   Kind::wideWalk,    Kind::fractional, Kind::huge,
                          Kind::stairs, Kind::signedZeros, Kind::specials};
    std::vector<Point> smoothed;
    forEachVariant([&] {
        int mismatches = 0;
        for (int o = 0; o < 1400; ++o) {
            const Kind kind = kinds[o % 7];
            std::vector<Point> in = outline(kind, 250 + rng() % 700, rng);
            // Smoothed outlines too: their fractional steps are what the game meets.
            if (o % 2 == 0) {
                smoothOutline(in, smoothed);
                in = smoothed;
            }
            std::vector<Point> want = in;
            literalDirections(want);
            assignDirections(in);
            mismatches += !sameBits(want, in);
        }
        EXPECT_EQ(mismatches, 0);
    });
}

// The vector arc tangent's error against a long double reference, densely
// sampled over all directions and magnitudes, stays far below the bound the
// fast path is widened by.
TEST(AimIdentity, VectorArcTangentErrorIsFarBelowItsBound) {
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> angle(-M_PI, M_PI), scale(-30.0, 30.0);
    constexpr size_t count = 200000;
    std::vector<double> dy(count), dx(count), r(count);
    for (size_t i = 0; i < count; ++i) {
        const double a = angle(rng), m = std::exp2(scale(rng));
        dy[i] = m * std::sin(a);
        dx[i] = m * std::cos(a);
        if (i % 10 == 0) dx[i] = std::ldexp(dy[i], -int(rng() % 60));  // near the axes
        if (i % 10 == 1) dy[i] = std::ldexp(dx[i], -int(rng() % 60));
    }
    forEachVariant([&] {
        outline_angles::vectorAtan2(dy.data(), dx.data(), r.data(), count);
        long double worst = 0;
        for (size_t i = 0; i < count; ++i) {
            const long double exact = std::atan2(static_cast<long double>(dy[i]), static_cast<long double>(dx[i]));
            worst = std::max(worst, std::fabs((r[i] - exact) / exact));
        }
        EXPECT_LT(worst, outline_angles::relativeErrorBound / 256.0) << "worst relative error " << double(worst);
    });
}

// findAim as a whole: filter, smoothing, directions and the float best turn
// against the literal steps, on finder-like and adversarial blob lists.
TEST(AimIdentity, FindAimMatchesTheLiteralSteps) {
    std::mt19937 rng(3);
    AimBuffers buffers;
    std::vector<Blob> kept;
    forEachVariant([&] {
        int mismatches = 0;
        for (int round = 0; round < 150; ++round) {
            std::vector<Blob> blobs(1 + rng() % 4);
            for (Blob& b : blobs) {
                b.points = outline(round % 3 == 0   ? Kind::stairs
                                   : round % 3 == 1 ? Kind::walk
                                                    : Kind::fractional,
                                   200 + rng() % 900, rng);
                b.pointCount = int(b.points.size());
            }
            // Against the literal steps on a copy.
            mismatches += !findAimMatchesLiteral(buffers, kept, blobs);
        }
        EXPECT_EQ(mismatches, 0);
    });
}

// The vectorised turn search against sharpestTurn as written, on stored
// angles chosen to trip it: NaN and infinities (a NaN turn never wins, an
// infinite one does once), ties within and across blobs (the earliest keeps
// the aim), signed zeros, values either side of the +-pi seam, turns that
// differ from the best only after rounding to float, and lengths around the
// vector widths.
TEST(AimIdentity, TurnSearchMatchesThePlainLoop) {
    std::mt19937 rng(41);
    const float inf = std::numeric_limits<float>::infinity();
    const float pi = 3.14159265f;
    const float specials[] = {std::nanf(""),
                              inf,
                              -inf,
                              0.0f,
                              -0.0f,
                              pi,
                              -pi,
                              std::nextafter(pi, 0.0f),
                              -std::nextafter(pi, 0.0f),
                              1.0f,
                              1.0f + 1e-7f,
                              1.0f - 1e-7f,
                              3.0f,
                              -3.0f};
    forEachVariant([&] {
        int mismatches = 0;
        for (int round = 0; round < 3000; ++round) {
            std::vector<Blob> blobs(1 + rng() % 3);
            for (Blob& b : blobs) {
                const size_t n = round % 5 == 0 ? 1 + rng() % 20 : 1 + rng() % 600;
                b.points.resize(n);
                for (size_t i = 0; i < n; ++i) {
                    Point& p = b.points[i];
                    p.x = float(i) + 1.0f;
                    p.y = float(round % 7) + 2.0f;
                    const int pick = int(rng() % 10);
                    p.z = pick < 3   ? specials[rng() % (sizeof specials / sizeof *specials)]
                          : pick < 6 ? float(int(rng() % 5) - 2)  // many ties
                                     : std::uniform_real_distribution<float>(-pi, pi)(rng);
                }
            }
            const Point want = sharpestTurn(blobs);

            Point got;
            float best = -inf;
            const Point* chosen = nullptr;
            for (const Blob& b : blobs) {
                std::vector<float> z(b.points.size());
                for (size_t i = 0; i < z.size(); ++i) z[i] = b.points[i].z;
                const int64_t l = outline_angles::sharpestTurn(z.data(), z.size(), best);
                if (l >= 0) chosen = &b.points[size_t(l)];
            }
            if (chosen) got = Point{chosen->x, chosen->y, float(double(chosen->z) - 1.5707963267948966)};
            mismatches += std::memcmp(&want, &got, sizeof(Point)) != 0;
        }
        EXPECT_EQ(mismatches, 0);
    });
}

// findAim as a whole on outlines with fractional, huge, signed-zero and
// non-finite coordinates (NaN and infinite angles reach the turn search).
TEST(AimIdentity, FindAimMatchesTheLiteralStepsOnAdversarialOutlines) {
    std::mt19937 rng(8);
    AimBuffers buffers;
    std::vector<Blob> kept;
    const Kind kinds[] = {Kind::huge, Kind::signedZeros, Kind::specials, Kind::wideWalk, Kind::fractional};
    forEachVariant([&] {
        int mismatches = 0;
        for (int round = 0; round < 100; ++round) {
            std::vector<Blob> blobs(1 + rng() % 3);
            for (Blob& b : blobs) {
                b.points = outline(kinds[rng() % 5], 240 + rng() % 400, rng);
                b.pointCount = int(b.points.size());
            }
            mismatches += !findAimMatchesLiteral(buffers, kept, blobs);
        }
        EXPECT_EQ(mismatches, 0);
    });
}
