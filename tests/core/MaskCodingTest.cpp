// A mask coded for the network: the decoded mask is the mask (set pixels as
// 255), the smaller kind is chosen (raw when runs would not be smaller), and
// every malformed coding is refused without reading past its bytes or
// writing past the mask.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/DemoDuel.h"
#include "core/DuelGame.h"
#include "core/MaskCoding.h"

using namespace camduel::core;
using namespace camduel::core::mask_coding;

namespace {

using Mask = std::vector<std::uint8_t>;

// Masks of maskPixels bytes, stored row by row, are drawn as boxes, noise, alternating pixels or
// segmented demo frames, then go through encodeMask and back through decodeMask. For the refusals,
// varint, runs and withBytes write a coding byte by byte without the encoder, so invalid lengths
// can be written too. A run coding is a kind byte and then run lengths, which start with the unset
// pixels and change sides at each run. The case tables hold the expected kind, size or error, and
// a scoped trace names the case that fails.
Mask emptyMask() { return Mask(maskPixels, 0); }

// Nothing is clipped, so the caller keeps the rectangle inside the mask: a column past the right
// edge would land in the next row, and a row past the bottom would write beyond the vector.
void box(Mask& mask, int x, int y, int w, int h, std::uint8_t value = 255) {
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) mask[row * maskWidth + column] = value;
}

// Pixels set with the given chance in 1/65536, from a fixed generator.
Mask speckle(std::uint32_t chance, std::uint32_t seed) {
    Mask mask = emptyMask();
    std::uint32_t state = seed;
    for (std::uint8_t& pixel : mask) {
        // Unsigned arithmetic wraps modulo 2^32, so a seed always gives the same mask. The
        // comparison takes the upper 16 bits because the low bits of such a generator repeat after
        // short periods. A chance of 32768 sets about half of the pixels, 6554 about a tenth.
        state = state * 1664525u + 1013904223u;
        pixel = (state >> 16) < chance ? 255 : 0;
    }
    return mask;
}

// `prefix` unset pixels, then `count` pixels set and unset in turn (set
// first), the rest unset.
Mask alternating(int prefix, int count) {
    Mask mask = emptyMask();
    // prefix + count must not exceed maskPixels. An even count ends on an unset pixel, which
    // merges with the unset rest: a count of 9596 gives 9595 single-pixel runs, while 9597 gives
    // 9597.
    for (int i = 0; i < count; ++i) mask[prefix + i] = i % 2 == 0 ? 255 : 0;
    return mask;
}

// The red and the blue mask of a demo duel frame: two wedges.
std::vector<Mask> demoMasks(int frame) {
    std::vector<std::uint8_t> rgb(demoFrameBytes);
    drawDemoFrame(frame, rgb.data());
    std::vector<Mask> masks(2, emptyMask());
    DuelGame game;
    // The masks are passed as bare pointers, so both must have their full size before this call.
    // The last field of the view is the distance in bytes between rows, here three per pixel with
    // no padding.
    game.segmentInto(RgbView{rgb.data(), demoWidth, demoHeight, demoWidth * 3}, masks[0].data(), masks[1].data());
    return masks;
}

// A coding keeps only whether a pixel is set, so a byte of 1 or 128 comes back as 255. The source
// mask has to be brought to that form before it can equal the decoded one.
Mask normalised(const Mask& mask) {
    Mask out(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i) out[i] = mask[i] != 0 ? 255 : 0;
    return out;
}

// Seven bits go in each byte, lowest first, and the top bit says that more follow. For 300 the low
// seven bits, 0x2C, become 0xAC, and the remaining 2 is the last byte. Zero skips the loop but
// still yields one byte, which a mask with its first pixel set needs.
std::vector<std::uint8_t> varint(std::uint32_t value) {
    std::vector<std::uint8_t> out;
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value & 0x7F) | 0x80);
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
    return out;
}

std::vector<std::uint8_t> runs(std::initializer_list<std::uint32_t> lengths) {
    // The braces make a vector of one element, the kind byte; parentheses would take the value as
    // a size.
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(MaskKind::runs)};
    for (const std::uint32_t length : lengths)
        for (const std::uint8_t byte : varint(length)) out.push_back(byte);
    return out;
}

std::vector<std::uint8_t> withBytes(std::vector<std::uint8_t> head, std::initializer_list<std::uint8_t> tail) {
    head.insert(head.end(), tail);
    return head;
}

TEST(MaskCoding, DecodesToTheMaskItCoded) {
    struct Case {
        const char* name;
        std::function<Mask()> make;
        MaskKind kind;
    };
    const Case cases[] = {
        {"empty", emptyMask, MaskKind::runs},
        {"full",
         [] {
             // With no unset pixel at the start, the runs are 0 and 76800.
             Mask m = emptyMask();
             box(m, 0, 0, maskWidth, maskHeight);
             return m;
         },
         MaskKind::runs},
        {"two blobs",
         [] {
             Mask m = emptyMask();
             box(m, 40, 60, 50, 70);
             box(m, 220, 100, 60, 40);
             return m;
         },
         MaskKind::runs},
        {"the demo's red wedge", [] { return demoMasks(17)[0]; }, MaskKind::runs},
        {"the demo's blue wedge", [] { return demoMasks(17)[1]; }, MaskKind::runs},
        {"other non-zero bytes than 255",
         [] {
             Mask m = emptyMask();
             box(m, 10, 10, 30, 30, 1);
             box(m, 100, 10, 30, 30, 128);
             return m;
         },
         MaskKind::runs},
        {"heavy speckle", [] { return speckle(32768, 7); }, MaskKind::raw},
        {"light speckle", [] { return speckle(6554, 11); }, MaskKind::raw},
        {"checkerboard",
         [] {
             // Nearly every pixel is a run of its own, so the runs need far more than the 9600
             // bytes that 76800 pixels take at one bit each.
             Mask m = emptyMask();
             for (int y = 0; y < maskHeight; ++y)
                 for (int x = 0; x < maskWidth; ++x) m[y * maskWidth + x] = (x + y) % 2 ? 255 : 0;
             return m;
         },
         MaskKind::raw},
        {"single pixels at the corners",
         [] {
             Mask m = emptyMask();
             m[0] = m[maskWidth - 1] = m[(maskHeight - 1) * maskWidth] = m[maskPixels - 1] = 255;
             return m;
         },
         MaskKind::runs},
        {"the first pixel only",
         [] {
             Mask m = emptyMask();
             // The runs are 0, 1 and 76799: the empty first run is what lets a coding begin with a
             // set pixel.
             m[0] = 255;
             return m;
         },
         MaskKind::runs},
        {"the last pixel only",
         [] {
             Mask m = emptyMask();
             // The runs are 76799 and 1, so the coding ends on a set run.
             m[maskPixels - 1] = 255;
             return m;
         },
         MaskKind::runs},
    };
    // Shared by all cases, so encodeMask has to replace what the previous case left; leftover
    // bytes would show in the size check.
    std::vector<std::uint8_t> coded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mask mask = c.make();
        encodeMask(mask.data(), coded);
        ASSERT_FALSE(coded.empty());
        EXPECT_EQ(coded[0], static_cast<std::uint8_t>(c.kind));
        EXPECT_LE(coded.size(), maxCodedMaskBytes);
        EXPECT_EQ(coded.size(), c.kind == MaskKind::runs ? runCodedSize(mask.data()) : maxCodedMaskBytes);
        // A buffer filled with another value than 0 and 255: every pixel must be written.
        Mask decoded(maskPixels, 7);
        EXPECT_EQ(decodeMask(coded.data(), coded.size(), decoded.data()), MaskDecodeError::none);
        EXPECT_EQ(decoded, normalised(mask));
    }
}

// Raw is the kind byte and 9600 bytes, 9601 in all. The sizes 9600, 9601 and 9602 surround that
// limit, and the tie goes to raw.
TEST(MaskCoding, ChoosesRawWhenRunsWouldNotBeSmaller) {
    struct Case {
        const char* name;
        Mask mask;
        std::size_t runSize;  // kind byte included
        MaskKind kind;
    };
    // Runs: the first (0 or 128: one or two bytes), the single pixels (a byte
    // each) and the long rest (three bytes).
    const Case cases[] = {
        {"one byte under raw", alternating(0, 9596), 1 + 1 + 9595 + 3, MaskKind::runs},
        {"as large as raw", alternating(128, 9595), 1 + 2 + 9595 + 3, MaskKind::raw},
        {"one byte over raw", alternating(0, 9597), 1 + 1 + 9597 + 3, MaskKind::raw},
    };
    std::vector<std::uint8_t> coded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runCodedSize(c.mask.data()), c.runSize);
        encodeMask(c.mask.data(), coded);
        ASSERT_FALSE(coded.empty());
        EXPECT_EQ(coded[0], static_cast<std::uint8_t>(c.kind));
        EXPECT_EQ(coded.size(), c.kind == MaskKind::runs ? c.runSize : maxCodedMaskBytes);
        Mask decoded(maskPixels);
        EXPECT_EQ(decodeMask(coded.data(), coded.size(), decoded.data()), MaskDecodeError::none);
        EXPECT_EQ(decoded, c.mask);
    }
}

TEST(MaskCoding, RefusesMalformedCodings) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> coded;
        MaskDecodeError error;
    };
    const std::uint8_t rawKind = static_cast<std::uint8_t>(MaskKind::raw);
    // A whole raw coding is rawMaskBytes + 1 long, counting the kind byte, so these two miss it by
    // one byte on either side.
    std::vector<std::uint8_t> rawShort(rawMaskBytes, 0), rawLong(rawMaskBytes + 2, 0);
    rawShort[0] = rawLong[0] = rawKind;
    // Most entries break a single rule, so the expected error is unambiguous. Kind 3 carries 0x80
    // 0xD8 0x04, the varint of 76800, and would cover the mask under the runs kind. The lengths
    // 100, 0 and 76700 also add up to 76800, leaving the empty run as the fault.
    const Case cases[] = {
        {"nothing", {}, MaskDecodeError::empty},
        {"kind 0", {0}, MaskDecodeError::unknownKind},
        {"kind 3", {3, 0x80, 0xD8, 0x04}, MaskDecodeError::unknownKind},
        {"kind 255", {255}, MaskDecodeError::unknownKind},
        {"runs without any run", runs({}), MaskDecodeError::runsShort},
        {"a run cut off", {1, 0x80}, MaskDecodeError::truncatedVarint},
        {"the last run cut off", withBytes(runs({100}), {0xFF, 0xFF}), MaskDecodeError::truncatedVarint},
        {"a run of four bytes", {1, 0x80, 0x80, 0x80, 0x01}, MaskDecodeError::overlongVarint},
        {"a run of 1 in two bytes", {1, 0x81, 0x00}, MaskDecodeError::overlongVarint},
        {"an empty run after the first", runs({100, 0, 76700}), MaskDecodeError::emptyRun},
        {"an empty run at the end", runs({76800, 0}), MaskDecodeError::emptyRun},
        {"one run past the end", runs({76801}), MaskDecodeError::runPastEnd},
        {"the largest run", {1, 0xFF, 0xFF, 0x7F}, MaskDecodeError::runPastEnd},
        {"runs past the end", runs({40000, 36801}), MaskDecodeError::runPastEnd},
        {"a run after the end", runs({0, 76800, 1}), MaskDecodeError::runPastEnd},
        {"runs one pixel short", runs({76799}), MaskDecodeError::runsShort},
        {"runs well short", runs({100, 200}), MaskDecodeError::runsShort},
        {"raw without bits", {rawKind}, MaskDecodeError::rawLength},
        {"raw one byte short", rawShort, MaskDecodeError::rawLength},
        {"raw one byte long", rawLong, MaskDecodeError::rawLength},
    };
    // The bytes after the mask hold 7, which is neither 0 nor 255, so a pixel written there shows.
    // The mask itself is not checked after a refusal.
    constexpr std::size_t guard = 64;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The coding in memory of its own exact size, so that a read past it
        // is a fault under the address sanitizer.
        const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[c.coded.size() + 1]);
        std::copy(c.coded.begin(), c.coded.end(), bytes.get());
        Mask out(maskPixels + guard, 7);
        EXPECT_EQ(decodeMask(bytes.get(), c.coded.size(), out.data()), c.error) << describe(c.error);
        for (std::size_t i = maskPixels; i < out.size(); ++i) ASSERT_EQ(out[i], 7) << "written past the mask";
    }
}

TEST(MaskCoding, CodedSizes) {
    struct Case {
        const char* name;
        Mask mask;
        std::size_t atMost;
    };
    const std::vector<Mask> demo = demoMasks(0);
    const Case cases[] = {
        {"the demo's red wedge", demo[0], 400},
        {"the demo's blue wedge", demo[1], 400},
        {"heavy speckle (half the pixels)", speckle(32768, 3), maxCodedMaskBytes},
    };
    std::vector<std::uint8_t> coded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        encodeMask(c.mask.data(), coded);
        EXPECT_LE(coded.size(), c.atMost);
        int set = 0;
        for (const std::uint8_t pixel : c.mask) set += pixel != 0;
        // The sizes are printed for reading; the bound above is what can fail.
        std::printf("%s: %d pixels set, %zu bytes coded (%s)\n", c.name, set, coded.size(),
                    coded[0] == static_cast<std::uint8_t>(MaskKind::runs) ? "runs" : "raw");
    }
}

}  // namespace
