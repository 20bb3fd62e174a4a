#include "core/RuleSegmentation.h"

#include <cstring>

// Highway compiles this file once per target; the kernel below is built for
// each, and segment() dispatches to the best one the CPU supports.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "core/RuleSegmentation.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace camduel::core::rule_segmentation {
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

// Classifies whole vectors of pixels and returns how many it did; the few
// left over are the table loop's.
size_t SegmentPixels(const unsigned char* HWY_RESTRICT rgb, int pixelCount, const ChannelRanges& red,
                     const ChannelRanges& blue, const Outputs& out) {
#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128
    // Highway's portable path costs several times the table loop, which
    // then takes every pixel.
    (void)rgb, (void)pixelCount, (void)red, (void)blue, (void)out;
    return 0;
#else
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
    return i;
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace camduel::core::rule_segmentation
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace camduel::core::rule_segmentation {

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

namespace {

// Writes four three-byte mask pixels (12 bytes: each verdict 0 or 1 as three
// bytes of 0 or 255) with one 8-byte and one 4-byte store; the byte layout
// assumes a little-endian machine.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "mask stores are laid out little-endian");
inline void storeRgbGroup(unsigned char* out, uint64_t in0, uint64_t in1, uint64_t in2, uint64_t in3) {
    const uint64_t low =
        ((0 - in0) & 0x0000000000FFFFFFull) | ((0 - in1) & 0x0000FFFFFF000000ull) | ((0 - in2) & 0xFFFF000000000000ull);
    const uint32_t high = static_cast<uint32_t>(((0 - in2) & 0x000000FFull) | ((0 - in3) & 0xFFFFFF00ull));
    std::memcpy(out, &low, sizeof low);
    std::memcpy(out + 8, &high, sizeof high);
}

// Four one-byte grey pixels with one store.
inline void storeGreyGroup(unsigned char* out, uint32_t in0, uint32_t in1, uint32_t in2, uint32_t in3) {
    const uint32_t grey =
        ((0 - in0) & 0x000000FFu) | ((0 - in1) & 0x0000FF00u) | ((0 - in2) & 0x00FF0000u) | ((0 - in3) & 0xFF000000u);
    std::memcpy(out, &grey, sizeof grey);
}

// Without byte vectors of at least 16 lanes, Highway's portable path costs
// several times a plain loop. This one looks each channel value up in a
// 256-entry table (bit 0: the red range holds, bit 1: the blue one) and
// combines three entries per pixel, four pixels per group.
void segmentByTables(const unsigned char* rgb, int pixelCount, const ChannelRanges& red, const ChannelRanges& blue,
                     const Outputs& out) {
    unsigned char pass[3][256];
    for (int c = 0; c < 3; ++c) {
        for (int v = 0; v < 256; ++v) {
            pass[c][v] = static_cast<unsigned char>((v >= red.lo[c] && v <= red.hi[c]) |
                                                    (v >= blue.lo[c] && v <= blue.hi[c]) << 1);
        }
    }
    const bool rgbMasks = out.redRgb != nullptr && out.blueRgb != nullptr;
    auto verdict = [&pass](const unsigned char* p) -> uint32_t {
        return pass[0][p[0]] & pass[1][p[1]] & pass[2][p[2]];
    };
    int i = 0;
    for (; i + 4 <= pixelCount; i += 4) {
        const unsigned char* p = rgb + 3 * i;
        const uint32_t v0 = verdict(p), v1 = verdict(p + 3), v2 = verdict(p + 6), v3 = verdict(p + 9);
        storeGreyGroup(out.redGrey + i, v0 & 1u, v1 & 1u, v2 & 1u, v3 & 1u);
        storeGreyGroup(out.blueGrey + i, v0 >> 1, v1 >> 1, v2 >> 1, v3 >> 1);
        if (rgbMasks) {
            storeRgbGroup(out.redRgb + 3 * i, v0 & 1u, v1 & 1u, v2 & 1u, v3 & 1u);
            storeRgbGroup(out.blueRgb + 3 * i, v0 >> 1, v1 >> 1, v2 >> 1, v3 >> 1);
        }
    }
    for (; i < pixelCount; ++i) {
        const uint32_t v = verdict(rgb + 3 * i);
        const unsigned char inRed = (v & 1u) ? 255 : 0;
        const unsigned char inBlue = (v & 2u) ? 255 : 0;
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

// Sixteen bytes as the compiler's own vector type: GCC and Clang turn the
// operators and constant shuffles below into whatever 16-byte vector
// instructions the target has (SSE on x86, simd128 on WebAssembly).
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));

inline Bytes16 loadBytes16(const unsigned char* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline Bytes16 splat(std::uint8_t value) {
    Bytes16 v;
    for (int k = 0; k < 16; ++k) v[k] = value;
    return v;
}

// 0xFF in each lane whose three channels lie in the rule's ranges, else 0.
inline Bytes16 passesRanges(Bytes16 r, Bytes16 g, Bytes16 b, const Bytes16 (&lo)[3], const Bytes16 (&hi)[3]) {
    return reinterpret_cast<Bytes16>((r >= lo[0]) & (r <= hi[0]) & (g >= lo[1]) & (g <= hi[1]) & (b >= lo[2]) &
                                     (b <= hi[2]));
}

// Sixteen pixels at a time: three loads, each channel gathered by two
// constant two-vector shuffles (WebAssembly's i8x16.shuffle), both rules
// compared, two stores. Highway's WebAssembly target gathers interleaved
// channels lane by lane instead. Returns how many pixels it classified.
int segmentGreyByByteShuffles(const unsigned char* rgb, int pixelCount, const ChannelRanges& red,
                              const ChannelRanges& blue, unsigned char* redGrey, unsigned char* blueGrey) {
    const Bytes16 redLo[3] = {splat(red.lo[0]), splat(red.lo[1]), splat(red.lo[2])};
    const Bytes16 redHi[3] = {splat(red.hi[0]), splat(red.hi[1]), splat(red.hi[2])};
    const Bytes16 blueLo[3] = {splat(blue.lo[0]), splat(blue.lo[1]), splat(blue.lo[2])};
    const Bytes16 blueHi[3] = {splat(blue.hi[0]), splat(blue.hi[1]), splat(blue.hi[2])};
    int i = 0;
    for (; i + 16 <= pixelCount; i += 16) {
        // Pixel p's channel c is byte 3p + c of the 48: bytes 0..15 in a,
        // 16..31 in b, 32..47 in c.
        const unsigned char* p = rgb + 3 * i;
        const Bytes16 a = loadBytes16(p), b = loadBytes16(p + 16), c = loadBytes16(p + 32);
        const Bytes16 rFromAb = __builtin_shufflevector(a, b, 0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 0, 0, 0, 0, 0);
        const Bytes16 gFromAb = __builtin_shufflevector(a, b, 1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 0, 0, 0, 0, 0);
        const Bytes16 bFromAb = __builtin_shufflevector(a, b, 2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 0, 0, 0, 0, 0, 0);
        const Bytes16 rs = __builtin_shufflevector(rFromAb, c, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 20, 23, 26, 29);
        const Bytes16 gs = __builtin_shufflevector(gFromAb, c, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 18, 21, 24, 27, 30);
        const Bytes16 bs = __builtin_shufflevector(bFromAb, c, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 19, 22, 25, 28, 31);
        const Bytes16 inRed = passesRanges(rs, gs, bs, redLo, redHi);
        const Bytes16 inBlue = passesRanges(rs, gs, bs, blueLo, blueHi);
        std::memcpy(redGrey + i, &inRed, sizeof inRed);
        std::memcpy(blueGrey + i, &inBlue, sizeof inBlue);
    }
    return i;
}

// The byte-shuffle kernel with the table loop for the pixels left over; the
// three-byte masks, when asked for, repeat the grey bytes.
void segmentByByteShuffles(const unsigned char* rgb, int pixelCount, const ChannelRanges& red,
                           const ChannelRanges& blue, const Outputs& out) {
    const int done = segmentGreyByByteShuffles(rgb, pixelCount, red, blue, out.redGrey, out.blueGrey);
    const bool rgbMasks = out.redRgb != nullptr && out.blueRgb != nullptr;
    if (rgbMasks) {
        for (int i = 0; i < done; ++i) {
            for (int c = 0; c < 3; ++c) {
                out.redRgb[3 * i + c] = out.redGrey[i];
                out.blueRgb[3 * i + c] = out.blueGrey[i];
            }
        }
    }
    if (done == pixelCount) return;
    segmentByTables(rgb + 3 * done, pixelCount - done, red, blue,
                    Outputs{out.redGrey + done, out.blueGrey + done, rgbMasks ? out.redRgb + 3 * done : nullptr,
                            rgbMasks ? out.blueRgb + 3 * done : nullptr});
}

// Highway's dispatch picks the best variant the CPU runs; the scalar and
// emulated ones leave every pixel to the table loop.
void segmentByDispatch(const unsigned char* rgb, int pixelCount, const ChannelRanges& red, const ChannelRanges& blue,
                       const Outputs& out) {
    const int done = static_cast<int>(HWY_DYNAMIC_DISPATCH(SegmentPixels)(rgb, pixelCount, red, blue, out));
    if (done == pixelCount) return;
    const bool rgbMasks = out.redRgb != nullptr && out.blueRgb != nullptr;
    segmentByTables(rgb + 3 * done, pixelCount - done, red, blue,
                    Outputs{out.redGrey + done, out.blueGrey + done, rgbMasks ? out.redRgb + 3 * done : nullptr,
                            rgbMasks ? out.blueRgb + 3 * done : nullptr});
}

}  // namespace

Kernel builtKernel() {
    // WebAssembly has no run-time choice: measured there, the byte shuffles
    // beat both the table loop and Highway's simd128 target when the build
    // has simd128, and the table loop is the fastest without it.
#if defined(__EMSCRIPTEN__) && defined(__wasm_simd128__)
    return Kernel::byteShuffles;
#elif defined(__EMSCRIPTEN__)
    return Kernel::tables;
#else
    return Kernel::dispatched;
#endif
}

void segmentWith(Kernel kernel, const unsigned char* rgb, int pixelCount, const ChannelRanges& red,
                 const ChannelRanges& blue, const Outputs& out) {
    switch (kernel) {
        case Kernel::dispatched: segmentByDispatch(rgb, pixelCount, red, blue, out); return;
        case Kernel::tables: segmentByTables(rgb, pixelCount, red, blue, out); return;
        case Kernel::byteShuffles: segmentByByteShuffles(rgb, pixelCount, red, blue, out); return;
    }
}

void segment(const unsigned char* rgb, int pixelCount, const ChannelRanges& red, const ChannelRanges& blue,
             const Outputs& out) {
    segmentWith(builtKernel(), rgb, pixelCount, red, blue, out);
}

#if defined(HWY_COMPILE_ONLY_STATIC)
// Built for one target only (as for WebAssembly): no run-time choice, and
// Highway's library, which keeps the choice, is not linked.
std::vector<int64_t> runnableVariants() { return {HWY_STATIC_TARGET}; }
void forceVariant(int64_t) {}
#else
std::vector<int64_t> runnableVariants() { return hwy::SupportedAndGeneratedTargets(); }
void forceVariant(int64_t variant) { hwy::SetSupportedTargetsForTest(variant); }
#endif

const char* variantName(int64_t variant) {
    return (variant & (HWY_SCALAR | HWY_EMU128)) ? "SCALAR_TABLES" : hwy::TargetName(variant);
}

bool isTableVariant(int64_t variant) { return (variant & (HWY_SCALAR | HWY_EMU128)) != 0; }

}  // namespace camduel::core::rule_segmentation
#endif  // HWY_ONCE
