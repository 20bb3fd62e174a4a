#include "src/RuleSegmentation.h"

// Highway compiles this file once per target; the kernel below is built for
// each, and segment() dispatches to the best one the CPU supports.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "src/RuleSegmentation.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace camduel::rule_segmentation {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// A pixel passes a rule when every channel lies in [lo, hi]: both saturated
// differences lo - v and v - hi are 0. With lo > hi no value passes.
template <class D, class V>
HWY_INLINE auto passes(D d, V r, V g, V b, const V (&lo)[3], const V (&hi)[3]) {
    const V outside = hn::Or(hn::Or(hn::Or(hn::SaturatedSub(lo[0], r), hn::SaturatedSub(r, hi[0])),
                                    hn::Or(hn::SaturatedSub(lo[1], g), hn::SaturatedSub(g, hi[1]))),
                             hn::Or(hn::SaturatedSub(lo[2], b), hn::SaturatedSub(b, hi[2])));
    return hn::Eq(outside, hn::Zero(d));
}

void SegmentPixels(const unsigned char* HWY_RESTRICT rgb, int pixelCount, const ChannelRanges& red,
                   const ChannelRanges& blue, const Outputs& out) {
    const hn::ScalableTag<uint8_t> d;
    using V = hn::Vec<decltype(d)>;
    const V redLo[3] = {hn::Set(d, red.lo[0]), hn::Set(d, red.lo[1]), hn::Set(d, red.lo[2])};
    const V redHi[3] = {hn::Set(d, red.hi[0]), hn::Set(d, red.hi[1]), hn::Set(d, red.hi[2])};
    const V blueLo[3] = {hn::Set(d, blue.lo[0]), hn::Set(d, blue.lo[1]), hn::Set(d, blue.lo[2])};
    const V blueHi[3] = {hn::Set(d, blue.hi[0]), hn::Set(d, blue.hi[1]), hn::Set(d, blue.hi[2])};
    const size_t lanes = hn::Lanes(d);
    const size_t count = static_cast<size_t>(pixelCount);
    const bool rgbMasks = out.redRgb != nullptr && out.blueRgb != nullptr;

    size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        V r, g, b;
        hn::LoadInterleaved3(d, rgb + 3 * i, r, g, b);
        const V inRed = hn::VecFromMask(d, passes(d, r, g, b, redLo, redHi));
        const V inBlue = hn::VecFromMask(d, passes(d, r, g, b, blueLo, blueHi));
        hn::StoreU(inRed, d, out.redGrey + i);
        hn::StoreU(inBlue, d, out.blueGrey + i);
        if (rgbMasks) {
            hn::StoreInterleaved3(inRed, inRed, inRed, d, out.redRgb + 3 * i);
            hn::StoreInterleaved3(inBlue, inBlue, inBlue, d, out.blueRgb + 3 * i);
        }
    }
    // The last few pixels, one at a time.
    for (; i < count; ++i) {
        const unsigned char* p = rgb + 3 * i;
        auto pass = [p](const ChannelRanges& rule) {
            for (int c = 0; c < 3; ++c) {
                if (p[c] < rule.lo[c] || p[c] > rule.hi[c]) return false;
            }
            return true;
        };
        const unsigned char inRed = pass(red) ? 255 : 0;
        const unsigned char inBlue = pass(blue) ? 255 : 0;
        out.redGrey[i] = inRed;
        out.blueGrey[i] = inBlue;
        if (rgbMasks) {
            for (int c = 0; c < 3; ++c) {
                out.redRgb[3 * i + c] = inRed;
                out.blueRgb[3 * i + c] = inBlue;
            }
        }
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace camduel::rule_segmentation
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace camduel::rule_segmentation {

HWY_EXPORT(SegmentPixels);

ChannelRanges rangesOf(const colour_rule::ColourRule& rule) {
    ChannelRanges ranges{};
    bool empty = false;
    for (int c = 0; c < 3; ++c) {
        // Comparison c is "v < limit", comparison c + 3 is "v > limit"; the
        // limits are clamped to -1..256.
        const int lo = rule.limit[c + 3] + 1;
        const int hi = rule.limit[c] - 1;
        if (lo > 255 || hi < 0 || lo > hi) {
            empty = true;
            break;
        }
        ranges.lo[c] = static_cast<uint8_t>(lo);
        ranges.hi[c] = static_cast<uint8_t>(hi);
    }
    if (empty) {
        for (int c = 0; c < 3; ++c) {
            ranges.lo[c] = 255;
            ranges.hi[c] = 0;
        }
    }
    return ranges;
}

void segment(const unsigned char* rgb, int pixelCount, const ChannelRanges& red, const ChannelRanges& blue,
             const Outputs& out) {
    HWY_DYNAMIC_DISPATCH(SegmentPixels)(rgb, pixelCount, red, blue, out);
}

std::vector<int64_t> runnableVariants() { return hwy::SupportedAndGeneratedTargets(); }

const char* variantName(int64_t variant) { return hwy::TargetName(variant); }

void forceVariant(int64_t variant) { hwy::SetSupportedTargetsForTest(variant); }

}  // namespace camduel::rule_segmentation
#endif  // HWY_ONCE
