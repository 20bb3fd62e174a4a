#include "core/NumberText.h"

#include <charconv>

namespace camduel::core {

namespace {

// Room for any double in fixed notation with a few dozen decimals: 309
// digits before the point at most.
constexpr int bufferSize = 400;

std::string written(double value, std::chars_format format, int precision) {
    char text[bufferSize];
    const std::to_chars_result result = std::to_chars(text, text + bufferSize, value, format, precision);
    if (result.ec != std::errc()) return std::string();
    return std::string(text, result.ptr);
}

}  // namespace

std::string generalNumber(double value, int significantDigits) {
    return written(value, std::chars_format::general, significantDigits);
}

std::string fixedNumber(double value, int decimals) { return written(value, std::chars_format::fixed, decimals); }

}  // namespace camduel::core
