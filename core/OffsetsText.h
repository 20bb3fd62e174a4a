#pragma once

// The twelve colour-rule offsets as one line of text,
// "R0,R1,R2,R3,R4,R5:B0,B1,B2,B3,B4,B5": the form camduel-replay's --offsets
// and the game's CAMDUEL_OFFSETS take, read and written here so that both
// apply one rule and what is written reads back.
//
// Provides: parseOffsetsText, offsetsText and offsetsOption (the one writer
// of the ready "--offsets ..." text, for the tool, the calibration panel and
// the tests).
// Relies on: core/ColourRule and the C++17 library.
// Limits: whole multiples of 5 within offsetTextLimit; other offsets are
// written at the limit or rounded (see offsetsText).

#include <array>
#include <string>

namespace camduel::core {

// The largest offset, up or down, the text may give. Beyond it every bound of
// both rules already lies outside the byte values 0..255, so a larger offset
// changes nothing that this one does not.
constexpr int offsetTextLimit = 1000;

struct ParsedOffsets {
    bool ok = false;
    std::array<int, 6> red{};
    std::array<int, 6> blue{};
    // When not ok: what is wrong and the rule, in words that follow the
    // option's or variable's name and a colon.
    std::string problem;
};

// Reads six red and six blue whole numbers, each a multiple of 5 within the
// limit, as the adjust keys set them.
[[nodiscard]] ParsedOffsets parseOffsetsText(const std::string& text);

// The text for these offsets, each written as a whole number: offsets past
// the limit are written at the limit (the same rules, see offsetTextLimit).
// The adjust keys and the eyedropper only ever set whole multiples of 5, so
// the text reads back to the same rules.
[[nodiscard]] std::string offsetsText(const float red[6], const float blue[6]);

// The ready command-line option: "--offsets " and offsetsText.
[[nodiscard]] std::string offsetsOption(const float red[6], const float blue[6]);

}  // namespace camduel::core
