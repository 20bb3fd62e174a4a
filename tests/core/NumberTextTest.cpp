// Numbers as text against the C library's printf, whose text the console
// lines, the panel and the JSON line have always had.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/NumberText.h"

using namespace camduel::core;

namespace {

// Text from generalNumber and fixedNumber is compared with what snprintf gives for the same value
// and precision, over special values and a few thousand generated ones. The format passed to
// printed needs one `*` for the precision and one floating-point conversion, as the arguments
// follow that order. Its 512 characters hold the longest probe, a number of 39 digits with 30
// decimals; snprintf would cut a longer text short.
std::string printed(const char* format, int precision, double value) {
    char text[512];
    std::snprintf(text, sizeof text, format, precision, value);
    return text;
}

std::vector<double> probeValues() {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {0.0,
                                  -0.0,
                                  5.0,
                                  -5.0,
                                  -10.0,
                                  185.0,
                                  1000.0,
                                  999999.0,
                                  1000000.0,
                                  -1e6,
                                  1234567.0,
                                  0.1,
                                  0.5,
                                  2.5,
                                  0.05,
                                  0.15,
                                  1e-5,
                                  1e-4,
                                  123.456,
                                  59.5,
                                  29.95,
                                  1e21,
                                  -1e-300,
                                  3.4028234663852886e38,
                                  1.401298464324817e-45,
                                  inf,
                                  -inf,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN(),
                                  1.5707963267948966,
                                  0.12345678901234567,
                                  160.3349609375};
    // The fixed seed repeats the same values from run to run. Exponents from -40 to 40 spread the
    // magnitudes evenly on a logarithmic scale, where a plain uniform range would hardly give
    // small numbers.
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> exponent(-40.0, 40.0);
    for (int i = 0; i < 3000; ++i) {
        const double v = std::exp2(exponent(rng)) * (rng() % 2 ? 1.0 : -1.0);
        values.push_back(v);
        values.push_back(static_cast<double>(static_cast<float>(v)));  // the floats the game prints
        // Eighths are exact in binary, so 0.25 is a true tie at one decimal. Tiny values become 0
        // or -0 here.
        values.push_back(std::round(v * 8.0) / 8.0);                   // ties at the last digit
    }
    return values;
}

TEST(NumberText, GeneralNotationIsPrintfsG) {
    int mismatches = 0;
    for (double v : probeValues()) {
        for (int digits : {1, 6, 9, 17}) {
            const std::string want = printed("%.*g", digits, v), got = generalNumber(v, digits);
            // The count goes up only on a difference, and the first five are reported in full; the
            // check after the loops fails on the total.
            if (got != want && ++mismatches <= 5) ADD_FAILURE() << "%." << digits << "g of " << want << ": " << got;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(generalNumber(-5.0f), "-5");
    // A million has the exponent 6, which reaches the default precision of %g and so switches to
    // exponent notation.
    EXPECT_EQ(generalNumber(1e6f), "1e+06");
}

TEST(NumberText, FixedNotationIsPrintfsF) {
    int mismatches = 0;
    for (double v : probeValues()) {
        // Thirty decimals go beyond the 17 significant digits that identify a double, so the exact
        // binary value must be written out.
        for (int decimals : {0, 1, 3, 30}) {
            const std::string want = printed("%.*f", decimals, v), got = fixedNumber(v, decimals);
            if (got != want && ++mismatches <= 5) ADD_FAILURE() << "%." << decimals << "f of " << want << ": " << got;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(fixedNumber(59.45, 1), printed("%.*f", 1, 59.45));
    // 301 digits, the point and one decimal make 303.
    EXPECT_EQ(fixedNumber(1e300, 1).size(), 303u) << "the longest numbers are written whole";
}

}  // namespace
