#pragma once

// Both colour rules applied to an RGB frame in one pass, straight into the
// two one-byte-per-pixel grey masks (and, when asked, the three-byte masks).
// The vector width is chosen at run time among the instruction sets this
// build carries code for (SSSE3 up to AVX-512 on x86, and a portable scalar
// path that runs anywhere: a table-driven loop, used wherever the choice
// falls on Highway's scalar or emulated targets); a WebAssembly build has a
// fixed kernel instead (see builtKernel). Every variant gives the same bytes.
//
// Provides: rangesOf, segment, segmentWith a chosen kernel, and the variant
// list and forcing for tests and benchmarks.
// Relies on: Google Highway's run-time dispatch; GCC's or Clang's vector
// extensions (vector_size, __builtin_shufflevector: GCC 12 or later);
// core/ColourRule.
// Limits: forceVariant changes Highway's dispatch choice for the whole
// process (its own monostate), so it is for single-threaded tests only.

#include <cstdint>
#include <vector>

#include "core/ColourRule.h"

namespace camduel::core::rule_segmentation {

// One rule as inclusive byte ranges: a pixel passes when lo[c] <= v <= hi[c]
// for each channel c (R, G, B). A rule that no pixel can pass has lo > hi in
// some channel.
struct ChannelRanges {
    uint8_t lo[3];
    uint8_t hi[3];
};

// The ranges equivalent to a rule's six strict comparisons on byte values.
ChannelRanges rangesOf(const colour_rule::ColourRule& rule);

// Where one pass writes. The grey masks get 0 or 255 per pixel; the RGB masks
// (three equal bytes per pixel) are skipped when null.
struct Outputs {
    unsigned char* redGrey = nullptr;
    unsigned char* blueGrey = nullptr;
    unsigned char* redRgb = nullptr;
    unsigned char* blueRgb = nullptr;
};

// Classifies pixelCount pixels of rgb (three bytes each, R first) by both
// rules with this build's kernel (builtKernel()).
void segment(const unsigned char* rgb, int pixelCount, const ChannelRanges& red, const ChannelRanges& blue,
             const Outputs& out);

// The kernels a pass can run, all giving the same bytes: the best vector
// variant of this CPU by Highway's dispatch (which falls back to the table
// loop), the table loop alone, and 16-byte vectors de-interleaved by constant
// byte shuffles (the WebAssembly build's).
enum class Kernel { dispatched, tables, byteShuffles };
// The kernel segment() uses in this build: dispatched natively; on
// WebAssembly byteShuffles with simd128 and tables without.
Kernel builtKernel();
// segment() with a chosen kernel, on any build (for tests and benchmarks).
void segmentWith(Kernel kernel, const unsigned char* rgb, int pixelCount, const ChannelRanges& red,
                 const ChannelRanges& blue, const Outputs& out);

// The variants this build carries that this CPU can run (Highway target
// bits), best first, and a name for each; for tests and benchmarks.
std::vector<int64_t> runnableVariants();
const char* variantName(int64_t variant);
// Whether a variant is the table-driven scalar loop rather than vector code.
bool isTableVariant(int64_t variant);
// Restricts segment() to one variant (0: back to the best one).
void forceVariant(int64_t variant);

}  // namespace camduel::core::rule_segmentation
