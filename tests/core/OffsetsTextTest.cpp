// The offsets as text: what --offsets and CAMDUEL_OFFSETS read, the message
// naming the rule for each mistake, and the ready option written for a set
// of offsets, which reads back to the same colour rules.

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "core/ColourRule.h"
#include "core/OffsetsText.h"

using namespace camduel::core;

namespace {

// Two table-driven tests hold the reading and the writing of offset text to each other. The first
// passes strings to parseOffsetsText and compares the success flag, the whole message and, after a
// success, both arrays. The second writes float offsets as text, parses that text and compares the
// colour rules built from both sets. The expected messages are spelled out here in full, so a
// change to the parser's wording has to be repeated here.
const std::string kForm =
    "expected six red and six blue whole numbers, R0,R1,R2,R3,R4,R5:B0,B1,B2,B3,B4,B5, each a multiple of 5 from "
    "-1000 to 1000";

// The item is a string because the message quotes it as typed: 00001005 keeps its zeros, and
// 99999999999 would not fit a 32-bit int.
std::string outOfRange(const std::string& item) {
    return item +
           " is out of range: each offset is a multiple of 5 from -1000 to 1000, in the form "
           "R0,R1,R2,R3,R4,R5:B0,B1,B2,B3,B4,B5";
}

TEST(OffsetsTextTest, ReadsTwelveOffsetsOrNamesTheRule) {
    struct Case {
        const char* name;
        std::string text;
        std::array<int, 6> red, blue;
        std::string problem;  // empty: read
    };
    // Fills red and blue in the refused cases, where the loop does not compare them.
    const std::array<int, 6> zeros{};
    // A mistake of form wins over one of range: the lone 1005 expects kForm, while 1005 among
    // twelve items expects the range message. Of two bad items the earlier is named, so -7 in red
    // hides 1005 in blue.
    const Case cases[] = {
        {"zeros", "0,0,0,0,0,0:0,0,0,0,0,0", zeros, zeros, ""},
        {"signs, limits, leading zeros",
         "5,-10,0,1000,-1000,-0:0,0,20,0,-5,0005",
         {5, -10, 0, 1000, -1000, 0},
         {0, 0, 20, 0, -5, 5},
         ""},
        {"empty", "", zeros, zeros, kForm},
        {"one half only", "0,0,0,0,0,0", zeros, zeros, kForm},
        {"a lone number", "1005", zeros, zeros, kForm},
        {"five red", "0,0,0,0,0:0,0,0,0,0,0", zeros, zeros, kForm},
        {"seven blue", "0,0,0,0,0,0:0,0,0,0,0,0,0", zeros, zeros, kForm},
        {"two colons", "0,0,0,0,0,0:0,0,0,0,0,0:0", zeros, zeros, kForm},
        {"a letter", "0,0,x,0,0,0:0,0,0,0,0,0", zeros, zeros, kForm},
        {"a plus sign", "0,0,+5,0,0,0:0,0,0,0,0,0", zeros, zeros, kForm},
        {"a space", "0, 5,0,0,0,0:0,0,0,0,0,0", zeros, zeros, kForm},
        {"an empty item", "0,,0,0,0,0:0,0,0,0,0,0", zeros, zeros, kForm},
        {"a lone minus", "-,0,0,0,0,0:0,0,0,0,0,0", zeros, zeros, kForm},
        {"a fraction", "2.5,0,0,0,0,0:0,0,0,0,0,0", zeros, zeros, kForm},
        {"past the limit", "1005,0,0,0,0,0:0,0,0,0,0,0", zeros, zeros, outOfRange("1005")},
        {"below the limit", "0,0,0,0,0,0:0,0,0,0,0,-1005", zeros, zeros, outOfRange("-1005")},
        {"far past, more digits than an int", "0,0,99999999999,0,0,0:0,0,0,0,0,0", zeros, zeros,
         outOfRange("99999999999")},
        {"past the limit behind leading zeros", "0,0,0,0,0,0:00001005,0,0,0,0,0", zeros, zeros, outOfRange("00001005")},
        {"not a multiple of 5", "0,5,0,0,0,0:0,0,0,0,0,3", zeros, zeros,
         "3 is not a multiple of 5 (the adjust keys move by 5)"},
        {"the first problem in reading order", "0,-7,0,0,0,0:0,0,0,0,0,1005", zeros, zeros,
         "-7 is not a multiple of 5 (the adjust keys move by 5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedOffsets parsed = parseOffsetsText(c.text);
        EXPECT_EQ(parsed.ok, c.problem.empty());
        EXPECT_EQ(parsed.problem, c.problem);
        if (parsed.ok) {
            EXPECT_EQ(parsed.red, c.red);
            EXPECT_EQ(parsed.blue, c.blue);
        }
    }
}

// Compares the limits the rules end up with, not the offsets, since the text may differ from what
// was given: 1005 is written as 1000 and must still yield the same limits. The floats are compared
// exactly, without a tolerance.
bool sameRules(const float red[6], const float blue[6], const std::array<int, 6>& readRed,
               const std::array<int, 6>& readBlue) {
    float red2[6], blue2[6];
    for (int k = 0; k < 6; ++k) {
        red2[k] = static_cast<float>(readRed[static_cast<size_t>(k)]);
        blue2[k] = static_cast<float>(readBlue[static_cast<size_t>(k)]);
    }
    // Each pair shares its base, so a differing limit can only come from the offsets.
    const colour_rule::ColourRule a(colour_rule::redBase, red), b(colour_rule::redBase, red2);
    const colour_rule::ColourRule c(colour_rule::blueBase, blue), d(colour_rule::blueBase, blue2);
    for (int k = 0; k < 6; ++k)
        if (a.limit[k] != b.limit[k] || c.limit[k] != d.limit[k]) return false;
    return true;
}

TEST(OffsetsTextTest, WritesTheOptionThatReadsBackToTheSameRules) {
    struct Case {
        const char* name;
        float red[6], blue[6];
        std::string option;
    } cases[] = {
        {"zeros", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, "--offsets 0,0,0,0,0,0:0,0,0,0,0,0"},
        {"key steps and a negative zero",
         {-0.0f, 5, -10, 15, 0, -300},
         {0, 0, 20, 0, -5, 0},
         "--offsets 0,5,-10,15,0,-300:0,0,20,0,-5,0"},
        {"at the limits",
         {1000, -1000, 0, 0, 0, 0},
         {0, 0, 0, 0, -1000, 1000},
         "--offsets 1000,-1000,0,0,0,0:0,0,0,0,-1000,1000"},
        {"past the limits, written at them",
         {1005, -2000, 0, 0, 0, 1e6f},
         {-1e6f, 0, 0, 0, 0, 5000},
         "--offsets 1000,-1000,0,0,0,1000:-1000,0,0,0,0,1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(offsetsOption(c.red, c.blue), c.option);
        // The option is the flag, one space and the text; the parser below gets the text without
        // the flag.
        EXPECT_EQ("--offsets " + offsetsText(c.red, c.blue), c.option);
        const ParsedOffsets back = parseOffsetsText(offsetsText(c.red, c.blue));
        // A failed parse ends the whole test here, so its arrays never reach the comparison and
        // later cases do not run.
        ASSERT_TRUE(back.ok) << back.problem;
        EXPECT_TRUE(sameRules(c.red, c.blue, back.red, back.blue)) << "the text reads back to other colour rules";
    }
}

}  // namespace
