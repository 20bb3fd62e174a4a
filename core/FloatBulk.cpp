#include "core/FloatBulk.h"

#include <cmath>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "core/FloatBulk.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace camduel::core::float_bulk {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

bool AllWholeBelow(const float* HWY_RESTRICT values, size_t count, float limit) {
    const hn::ScalableTag<float> d;
    const size_t lanes = hn::Lanes(d);
    const auto bound = hn::Set(d, limit);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto v = hn::LoadU(d, values + i);
        // NaN fails the comparison, infinities the bound.
        const auto ok = hn::And(hn::Lt(hn::Abs(v), bound), hn::Eq(hn::Trunc(v), v));
        if (!hn::AllTrue(d, ok)) return false;
    }
    for (; i < count; ++i) {
        const float v = values[i];
        if (!(std::fabs(v) < limit && std::trunc(v) == v)) return false;
    }
    return true;
}

// IEEE division is correctly rounded in every lane of every target, so the
// vector quotients are those of the scalar operator.
void DivideInPlace(float* HWY_RESTRICT values, size_t count, float divisor) {
    const hn::ScalableTag<float> d;
    const size_t lanes = hn::Lanes(d);
    const auto by = hn::Set(d, divisor);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) hn::StoreU(hn::Div(hn::LoadU(d, values + i), by), d, values + i);
    for (; i < count; ++i) values[i] = values[i] / divisor;
}

}  // namespace HWY_NAMESPACE
}  // namespace camduel::core::float_bulk
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace camduel::core::float_bulk {

HWY_EXPORT(AllWholeBelow);
HWY_EXPORT(DivideInPlace);

bool allWholeBelow(const float* values, std::size_t count, float limit) {
    return HWY_DYNAMIC_DISPATCH(AllWholeBelow)(values, count, limit);
}

void divideInPlace(float* values, std::size_t count, float divisor) {
    HWY_DYNAMIC_DISPATCH(DivideInPlace)(values, count, divisor);
}

}  // namespace camduel::core::float_bulk
#endif  // HWY_ONCE
