/*
 * Turns a mask of one byte per pixel into a kind byte followed by run lengths or a packed bitmap,
 * and back. Encoding walks the mask once to add up the size of its runs, and a second time to
 * write them only when that total beats the bitmap. Decoding branches on the kind byte and accepts
 * runs only if they fill the mask exactly. No state is kept between calls, and the buffers belong
 * to the caller.
 */
#include "core/MaskCoding.h"

#include <cstring>

namespace camduel::core::mask_coding {

namespace {

constexpr std::uint8_t setByte = 255;

// Must count exactly the bytes appendVarint writes, because encodeMask picks the kind by this
// total: 127 takes one byte, 128 two and 76800 three.
std::size_t varintSize(std::uint32_t value) {
    std::size_t bytes = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++bytes;
    }
    return bytes;
}

void appendVarint(std::uint32_t value, std::vector<std::uint8_t>& out) {
    while (value >= 0x80) {
        // The low seven bits go first, marked as having more to follow: 300 is written as 0xAC
        // 0x02.
        out.push_back(static_cast<std::uint8_t>(value & 0x7F) | 0x80);
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

// Calls visit(length) for each run, alternating unset and set, starting with
// unset (possibly empty); the lengths add up to maskPixels.
template <typename Visit>
void forEachRun(const std::uint8_t* mask, Visit visit) {
    bool set = false;
    std::uint32_t length = 0;
    for (int i = 0; i < maskPixels; i += 8) {
        const std::uint8_t bits = setBitsOf8(mask + i);
        // Most groups of eight lie inside one run.
        if (bits == (set ? 0xFF : 0x00)) {
            length += 8;
            continue;
        }
        for (int k = 0; k < 8; ++k) {
            // A change closes the run before this pixel is counted, so a mask whose pixel 0 is set
            // reports a first run of 0.
            if (((bits >> k) & 1) != (set ? 1 : 0)) {
                visit(length);
                set = !set;
                length = 0;
            }
            ++length;
        }
    }
    // No change follows the last run, so it is reported here; a wholly unset mask gives just this
    // one, of 76800.
    visit(length);
}

MaskDecodeError decodeRuns(const std::uint8_t* data, std::size_t size, std::uint8_t* mask) {
    std::size_t position = 0;
    std::uint32_t filled = 0;
    bool set = false;
    bool first = true;
    while (position < size) {
        std::uint32_t length = 0;
        int bytes = 0;
        for (;;) {
            if (position == size) return MaskDecodeError::truncatedVarint;
            // Tested before the byte is read, so the shift below is at most 14 and the length
            // stays within 21 bits.
            if (bytes == maxVarintBytes) return MaskDecodeError::overlongVarint;
            const std::uint8_t byte = data[position++];
            length |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * bytes);
            ++bytes;
            if ((byte & 0x80) == 0) {
                // A last byte of zero after others adds nothing: one coding per length.
                if (byte == 0 && bytes > 1) return MaskDecodeError::overlongVarint;
                break;
            }
        }
        if (length == 0 && !first) return MaskDecodeError::emptyRun;
        // Compared with the room left, which cannot wrap because filled never passes maskPixels.
        // This has to come before the memset, which would otherwise write outside the mask.
        if (length > static_cast<std::uint32_t>(maskPixels) - filled) return MaskDecodeError::runPastEnd;
        std::memset(mask + filled, set ? setByte : 0, length);
        filled += length;
        set = !set;
        first = false;
    }
    // A kind byte with no runs after it also ends here, with filled still 0.
    if (filled != static_cast<std::uint32_t>(maskPixels)) return MaskDecodeError::runsShort;
    return MaskDecodeError::none;
}

void decodeRaw(const std::uint8_t* bits, std::uint8_t* mask) {
    for (int i = 0; i < maskPixels; ++i) mask[i] = (bits[i / 8] >> (i % 8)) & 1 ? setByte : 0;
}

}  // namespace

const char* describe(MaskDecodeError error) {
    switch (error) {
        case MaskDecodeError::none: return "no error";
        case MaskDecodeError::empty: return "no kind byte";
        case MaskDecodeError::unknownKind: return "unknown mask kind";
        case MaskDecodeError::truncatedVarint: return "run length cut off";
        case MaskDecodeError::overlongVarint: return "run length coded too long";
        case MaskDecodeError::emptyRun: return "empty run after the first";
        case MaskDecodeError::runPastEnd: return "runs past the mask's end";
        case MaskDecodeError::runsShort: return "runs end before the mask does";
        case MaskDecodeError::rawLength: return "raw mask of the wrong length";
    }
    return "unknown error";
}

std::size_t runCodedSize(const std::uint8_t* mask) {
    std::size_t size = 1;
    forEachRun(mask, [&size](std::uint32_t length) { size += varintSize(length); });
    return size;
}

void encodeMask(const std::uint8_t* mask, std::vector<std::uint8_t>& out) {
    out.clear();
    // A tie goes to raw, so a run coding is at most 9600 bytes long.
    if (runCodedSize(mask) < maxCodedMaskBytes) {
        out.push_back(static_cast<std::uint8_t>(MaskKind::runs));
        forEachRun(mask, [&out](std::uint32_t length) { appendVarint(length, out); });
        return;
    }
    out.resize(maxCodedMaskBytes);
    out[0] = static_cast<std::uint8_t>(MaskKind::raw);
    packMaskBits(mask, out.data() + 1);
}

void packMaskBits(const std::uint8_t* mask, std::uint8_t* bits) {
    for (int i = 0; i < maskPixels; i += 8) bits[i / 8] = setBitsOf8(mask + i);
}

MaskDecodeError decodeMask(const std::uint8_t* coded, std::size_t size, std::uint8_t* mask) {
    if (size == 0) return MaskDecodeError::empty;
    switch (static_cast<MaskKind>(coded[0])) {
        case MaskKind::runs: return decodeRuns(coded + 1, size - 1, mask);
        case MaskKind::raw:
            // The size is at least 1 here, so the subtraction cannot wrap.
            if (size - 1 != rawMaskBytes) return MaskDecodeError::rawLength;
            decodeRaw(coded + 1, mask);
            return MaskDecodeError::none;
    }
    return MaskDecodeError::unknownKind;
}

}  // namespace camduel::core::mask_coding
