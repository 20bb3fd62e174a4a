#pragma once

// Numbers as text, the way the C library's printf writes them, for the
// console lines, the panel and the JSON line the game produces.
//
// Provides: general notation with a number of significant digits (printf's
// "%.*g", which is also what a standard output stream writes for a float or
// double with its default settings and precision 6) and fixed notation with
// a number of decimals ("%.*f").
// Relies on: the C++17 library only: the digits come from each double's
// exact decimal expansion, rounded halves to even as printf rounds, so every
// C++ library (including those whose std::to_chars has no floating-point
// forms) writes the same bytes.
// Limits: "C" locale only (decimal point, no grouping); NaN and the
// infinities come out as "nan", "-nan", "inf" and "-inf".

#include <string>

namespace camduel::core {

// printf("%.*g", significantDigits, value).
[[nodiscard]] std::string generalNumber(double value, int significantDigits = 6);
// printf("%.*f", decimals, value).
[[nodiscard]] std::string fixedNumber(double value, int decimals);

}  // namespace camduel::core
