#include "core/OutlineAngles.h"

#include <cmath>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "core/OutlineAngles.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>
#include <hwy/contrib/math/math-inl.h>

HWY_BEFORE_NAMESPACE();
namespace camduel::core::outline_angles {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// atan2 by octant: a = min(|dy|, |dx|) / max(|dy|, |dx|) lies in (0, 1] for
// the lanes that use it; atan(a) is reflected into the right octant. Each
// reflection is one rounded subtraction, so the result's error stays within a
// few units in the last place of its magnitude.
template <class D, class V>
HWY_INLINE V octantAtan2(D d, V dy, V dx) {
    const V ady = hn::Abs(dy), adx = hn::Abs(dx);
    const V a = hn::Div(hn::Min(ady, adx), hn::Max(ady, adx));
    V r = hn::Atan(d, a);
    r = hn::IfThenElse(hn::Gt(ady, adx), hn::Sub(hn::Set(d, 1.5707963267948966), r), r);
    r = hn::IfThenElse(hn::Lt(dx, hn::Zero(d)), hn::Sub(hn::Set(d, 3.141592653589793), r), r);
    return hn::IfThenElse(hn::Lt(dy, hn::Zero(d)), hn::Neg(r), r);
}

void VectorAtan2(const double* HWY_RESTRICT dy, const double* HWY_RESTRICT dx, double* HWY_RESTRICT out, size_t count) {
    const hn::ScalableTag<double> d;
    const size_t lanes = hn::Lanes(d);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        hn::StoreU(octantAtan2(d, hn::LoadU(d, dy + i), hn::LoadU(d, dx + i)), d, out + i);
    for (; i < count; ++i) out[i] = std::atan2(dy[i], dx[i]);
}

// Stores float(atan2(y, x)) of one vector of steps to out. A lane is decided
// by the vector arc tangent when its result, widened by the error bound,
// still rounds to one float; the others take std::atan2.
template <class D, class DF, class V>
HWY_INLINE void storeAngles(D d, DF df, V y, V x, float* HWY_RESTRICT out) {
    const size_t lanes = hn::Lanes(d);
    const V ay = hn::Abs(y), ax = hn::Abs(x);
    const V zero = hn::Zero(d);
    // Finite and not both zero: a zero-length step, the infinities and
    // NaN (for which every comparison fails) go to std::atan2.
    const V inf = hn::Set(d, HUGE_VAL);
    const auto ordinary =
        hn::And(hn::And(hn::Lt(ay, inf), hn::Lt(ax, inf)), hn::Or(hn::Gt(ay, zero), hn::Gt(ax, zero)));
    V r = octantAtan2(d, y, x);
    // Steps along an axis have exact results, with the sign of a zero dy
    // kept: atan2(+-0, x > 0) = +-0, atan2(+-0, x < 0) = +-pi,
    // atan2(y, +-0) = +-pi/2 with the sign of y.
    r = hn::IfThenElse(hn::Eq(ay, zero),
                       hn::CopySign(hn::IfThenElse(hn::Lt(x, zero), hn::Set(d, 3.141592653589793), zero), y), r);
    r = hn::IfThenElse(hn::Eq(ax, zero), hn::CopySign(hn::Set(d, 1.5707963267948966), y), r);
    const V e = hn::Mul(hn::Abs(r), hn::Set(d, relativeErrorBound));
    const auto lo = hn::DemoteTo(df, hn::Sub(r, e));
    const auto hi = hn::DemoteTo(df, hn::Add(r, e));
    if (hn::AllTrue(d, ordinary) && hn::AllTrue(df, hn::Eq(lo, hi))) {
        hn::StoreU(lo, df, out);
        return;
    }
    HWY_ALIGN float low[hn::MaxLanes(d)];
    HWY_ALIGN float high[hn::MaxLanes(d)];
    HWY_ALIGN double usable[hn::MaxLanes(d)];
    HWY_ALIGN double ys[hn::MaxLanes(d)];
    HWY_ALIGN double xs[hn::MaxLanes(d)];
    hn::Store(lo, df, low);
    hn::Store(hi, df, high);
    hn::Store(hn::VecFromMask(d, ordinary), d, usable);
    hn::Store(y, d, ys);
    hn::Store(x, d, xs);
    for (size_t l = 0; l < lanes; ++l) {
        // The exact result lies between the two ends, and rounding to
        // float is monotonic: equal ends decide it.
        const bool decided = usable[l] != 0.0 && low[l] == high[l];
        out[l] = decided ? low[l] : static_cast<float>(std::atan2(ys[l], xs[l]));
    }
}

void StoredAtan2(const double* HWY_RESTRICT dy, const double* HWY_RESTRICT dx, float* HWY_RESTRICT out, size_t count) {
    const hn::ScalableTag<double> d;
    const hn::Rebind<float, decltype(d)> df;
    const size_t lanes = hn::Lanes(d);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) storeAngles(d, df, hn::LoadU(d, dy + i), hn::LoadU(d, dx + i), out + i);
    for (; i < count; ++i) out[i] = static_cast<float>(std::atan2(dy[i], dx[i]));
}

// The directions of a closed outline of packed (x, y, z) floats: the steps
// from each point's successor back to it, widened to double, straight from
// the points into the arc tangents; then every z takes its angle.
void OutlineDirections(float* HWY_RESTRICT xyz, size_t n, float* HWY_RESTRICT angles) {
    const hn::ScalableTag<double> d;
    const hn::Rebind<float, decltype(d)> df;
    const size_t lanes = hn::Lanes(d);
    size_t k = 0;
    for (; k + lanes < n; k += lanes) {
        // Points k .. k + lanes - 1 and their successors, all inside the list.
        hn::Vec<decltype(df)> x0, y0, z0, x1, y1, z1;
        hn::LoadInterleaved3(df, xyz + 3 * k, x0, y0, z0);
        hn::LoadInterleaved3(df, xyz + 3 * (k + 1), x1, y1, z1);
        const auto dy = hn::Sub(hn::PromoteTo(d, y0), hn::PromoteTo(d, y1));
        const auto dx = hn::Sub(hn::PromoteTo(d, x0), hn::PromoteTo(d, x1));
        storeAngles(d, df, dy, dx, angles + k);
    }
    for (; k < n; ++k) {
        const size_t next = k + 1 == n ? 0 : k + 1;
        const double dy = static_cast<double>(xyz[3 * k + 1]) - static_cast<double>(xyz[3 * next + 1]);
        const double dx = static_cast<double>(xyz[3 * k]) - static_cast<double>(xyz[3 * next]);
        angles[k] = static_cast<float>(std::atan2(dy, dx));
    }
    for (k = 0; k < n; ++k) xyz[3 * k + 2] = angles[k];
}

// The running "greatest fall" search over one closed outline's stored
// angles, exactly as the plain loop keeps it: turn = z[l] - z[l + 1] in double
// precision, and only a turn strictly above the best so far (a float) replaces
// it. A whole vector of turns is tested against the best at once; only a
// vector with some lane above it (NaN never is) is replayed lane by lane, in
// order, so every update happens as in the plain loop.
int64_t SharpestTurn(const float* HWY_RESTRICT z, size_t n, float* HWY_RESTRICT best) {
    const hn::ScalableTag<double> d;
    const hn::Rebind<float, decltype(d)> df;
    const size_t lanes = hn::Lanes(d);
    float bestSoFar = *best;
    int64_t found = -1;
    auto step = [&](size_t l) {
        const double turn = static_cast<double>(z[l]) - static_cast<double>(z[l + 1 == n ? 0 : l + 1]);
        if (turn > bestSoFar) {
            bestSoFar = static_cast<float>(turn);
            found = static_cast<int64_t>(l);
        }
    };
    size_t l = 0;
    for (; l + lanes < n; l += lanes) {
        const auto turns = hn::Sub(hn::PromoteTo(d, hn::LoadU(df, z + l)), hn::PromoteTo(d, hn::LoadU(df, z + l + 1)));
        if (hn::AllFalse(d, hn::Gt(turns, hn::Set(d, static_cast<double>(bestSoFar))))) continue;
        for (size_t k = 0; k < lanes; ++k) step(l + k);
    }
    for (; l < n; ++l) step(l);
    *best = bestSoFar;
    return found;
}

}  // namespace HWY_NAMESPACE
}  // namespace camduel::core::outline_angles
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace camduel::core::outline_angles {

HWY_EXPORT(StoredAtan2);
HWY_EXPORT(VectorAtan2);
HWY_EXPORT(SharpestTurn);
HWY_EXPORT(OutlineDirections);

void outlineDirections(float* xyz, std::size_t n, float* angles) {
    HWY_DYNAMIC_DISPATCH(OutlineDirections)(xyz, n, angles);
}

int64_t sharpestTurn(const float* z, std::size_t n, float& best) {
    return HWY_DYNAMIC_DISPATCH(SharpestTurn)(z, n, &best);
}

void storedAtan2(const double* dy, const double* dx, float* out, std::size_t count) {
    HWY_DYNAMIC_DISPATCH(StoredAtan2)(dy, dx, out, count);
}

void vectorAtan2(const double* dy, const double* dx, double* out, std::size_t count) {
    HWY_DYNAMIC_DISPATCH(VectorAtan2)(dy, dx, out, count);
}

}  // namespace camduel::core::outline_angles
#endif  // HWY_ONCE
