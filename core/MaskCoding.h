#pragma once

// A player's 320x240 mask as a few bytes for the network: run lengths when the
// mask is made of a few regions, else one bit per pixel, whichever is smaller.
//
// Provides: encodeMask (picks the kind), runCodedSize (what the run kind would
// take), decodeMask (strict: refuses anything that does not describe exactly
// one mask), the kinds, the refusal reasons and their names.
// Relies on: the C++17 library only.
// Limits: 320x240 masks only, one byte per pixel, packed rows; any non-zero
// byte is a set pixel and decoded masks hold 0 and 255 only. A coded mask is
// at most maxCodedMaskBytes long. Coding is a pure function of the set pixels,
// so both ends of a connection get the same bytes for the same mask.
//
// Layout: one kind byte, then for runs: the lengths of alternating runs of
// unset and set pixels in row order, starting with unset, each a varint (7
// bits a byte, low bits first, high bit set on every byte but the last, at
// most 3 bytes, no needless trailing zero byte); only the first run may be
// empty, and the runs cover the mask exactly. For raw: 9600 bytes, pixel i in
// bit (i % 8) of byte i / 8.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace camduel::core::mask_coding {

constexpr int maskWidth = 320;
constexpr int maskHeight = 240;
constexpr int maskPixels = maskWidth * maskHeight;
constexpr std::size_t rawMaskBytes = maskPixels / 8;
constexpr std::size_t maxCodedMaskBytes = 1 + rawMaskBytes;
// 76800 needs 17 bits: three 7-bit groups.
constexpr int maxVarintBytes = 3;

enum class MaskKind : std::uint8_t { runs = 1, raw = 2 };

enum class MaskDecodeError {
    none,
    empty,            // no kind byte
    unknownKind,      // the kind byte is neither runs nor raw
    truncatedVarint,  // the bytes end inside a run length
    overlongVarint,   // a run length with more than 3 bytes or a needless zero byte
    emptyRun,         // a run of no pixels after the first
    runPastEnd,       // the runs cover more than the mask
    runsShort,        // the runs end before the mask does
    rawLength,        // a raw mask that is not exactly 9600 bytes
};
[[nodiscard]] const char* describe(MaskDecodeError error);

// Bit k set when eight[k] is non-zero, for k = 0 .. 7.
[[nodiscard]] inline std::uint8_t setBitsOf8(const std::uint8_t* eight) {
    std::uint64_t word = 0;
    for (int k = 0; k < 8; ++k) word |= static_cast<std::uint64_t>(eight[k]) << (8 * k);
    // Each byte's top bit becomes "the byte is non-zero"; one multiply then
    // gathers the eight top bits into the top byte.
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t nonZero = (((word & low7) + low7) | word) & ~low7;
    return static_cast<std::uint8_t>(((nonZero >> 7) * 0x0102040810204080ull) >> 56);
}
// Writes rawMaskBytes bytes: pixel i of `mask` in bit (i % 8) of bits[i / 8].
void packMaskBits(const std::uint8_t* mask, std::uint8_t* bits);

// The length of the run coding of `mask` (maskPixels bytes), kind byte included.
[[nodiscard]] std::size_t runCodedSize(const std::uint8_t* mask);
// Replaces `out` with the coding of `mask`: runs when that is smaller than
// the raw bitmap, else raw. `out` keeps its capacity, so steady use
// allocates once.
void encodeMask(const std::uint8_t* mask, std::vector<std::uint8_t>& out);
// Writes maskPixels bytes of 0 and 255 to `mask` from `coded`, or refuses.
// Reads no byte outside coded[0, size) and writes none outside the mask; on
// a refusal the mask's contents are unspecified.
[[nodiscard]] MaskDecodeError decodeMask(const std::uint8_t* coded, std::size_t size, std::uint8_t* mask);

}  // namespace camduel::core::mask_coding
