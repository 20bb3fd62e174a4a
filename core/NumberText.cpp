#include "core/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace camduel::core {

namespace {

// A finite double's exact decimal expansion. Every double is m * 2^e with
// whole m, so it is a whole number times a power of ten once m * 2^e (for
// e >= 0) or m * 5^-e (for e < 0) is written out in full. Rounding works on
// these exact digits, halves to the even neighbour, as printf rounds in the
// default rounding mode; no library's own conversion is asked, so every
// build writes the same bytes.
class ExactDecimal {
public:
    explicit ExactDecimal(double magnitude) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &magnitude, sizeof bits);
        const int exponentField = static_cast<int>((bits >> 52) & 0x7FF);
        std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
        int exponent = -1074;
        if (exponentField != 0) {
            mantissa |= std::uint64_t{1} << 52;
            exponent = exponentField - 1075;
        }
        // digits[0] stays a leading 0 that absorbs a carry out of rounding.
        digits[0] = '0';
        count = 1;
        if (mantissa == 0) {
            pointAfter = 1;
            return;
        }
        while ((mantissa & 1) == 0) {
            mantissa >>= 1;
            ++exponent;
        }
        limbCount = 0;
        limbs[limbCount++] = static_cast<std::uint32_t>(mantissa % limbBase);
        mantissa /= limbBase;
        while (mantissa != 0) {
            limbs[limbCount++] = static_cast<std::uint32_t>(mantissa % limbBase);
            mantissa /= limbBase;
        }
        int decimalShift = 0;  // the value is the big number times 10^decimalShift
        if (exponent >= 0) {
            for (int left = exponent; left > 0; left -= 28) multiplyBy(std::uint32_t{1} << (left < 28 ? left : 28));
        } else {
            // m * 2^e = m * 5^-e / 10^-e.
            decimalShift = exponent;
            std::uint32_t fivePower = 1;
            int fives = 0;
            for (int left = -exponent; left > 0; --left) {
                fivePower *= 5;
                if (++fives == 13) {  // 5^13 still fits a limb multiplier
                    multiplyBy(fivePower);
                    fivePower = 1;
                    fives = 0;
                }
            }
            if (fives != 0) multiplyBy(fivePower);
        }
        writeDigits();
        pointAfter = count + decimalShift;
    }

    // Rounds to `kept` digits after the decimal point (halves to even).
    void roundToDecimals(int kept) { roundAt(pointAfter + kept); }

    // Rounds to `significant` digits from the first non-zero one.
    void roundToSignificant(int significant) {
        int first = 0;
        while (first < count && digits[first] == '0') ++first;
        if (first == count) return;  // zero
        roundAt(first + significant);
    }

    // The power of ten of the first non-zero digit (0 for zero).
    [[nodiscard]] int leadingPower() const {
        for (int i = 0; i < count; ++i) {
            if (digits[i] != '0') return pointAfter - 1 - i;
        }
        return 0;
    }

    // The digit worth 10^power (0 outside the digits held).
    [[nodiscard]] char digitAt(int power) const {
        const int index = pointAfter - 1 - power;
        return index >= 0 && index < count ? digits[index] : '0';
    }

private:
    static constexpr std::uint32_t limbBase = 1000000000;
    // 2^1074 times a 53-bit mantissa at most: under 800 digits either way.
    static constexpr int maxLimbs = 96;
    static constexpr int maxDigits = maxLimbs * 9 + 2;

    void multiplyBy(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < limbCount; ++i) {
            const std::uint64_t product = std::uint64_t{limbs[i]} * factor + carry;
            limbs[i] = static_cast<std::uint32_t>(product % limbBase);
            carry = product / limbBase;
        }
        while (carry != 0) {
            limbs[limbCount++] = static_cast<std::uint32_t>(carry % limbBase);
            carry /= limbBase;
        }
    }

    void writeDigits() {
        bool started = false;
        for (int i = limbCount - 1; i >= 0; --i) {
            std::uint32_t limb = limbs[i];
            char group[9];
            for (int d = 8; d >= 0; --d) {
                group[d] = static_cast<char>('0' + limb % 10);
                limb /= 10;
            }
            for (char c : group) {
                if (!started && c == '0') continue;
                started = true;
                digits[count++] = c;
            }
        }
    }

    // Keeps digits[0 .. cut) and rounds by the rest.
    void roundAt(int cut) {
        if (cut >= count) return;
        if (cut < 1) {  // even the first digit is below half the kept unit
            count = 1;
            digits[0] = '0';
            pointAfter = 1;
            return;
        }
        bool up = digits[cut] > '5';
        if (digits[cut] == '5') {
            bool beyondHalf = false;
            for (int i = cut + 1; i < count && !beyondHalf; ++i) beyondHalf = digits[i] != '0';
            up = beyondHalf || (digits[cut - 1] - '0') % 2 == 1;
        }
        count = cut;
        if (!up) return;
        int i = cut - 1;
        while (digits[i] == '9') digits[i--] = '0';
        ++digits[i];
    }

    std::uint32_t limbs[maxLimbs] = {};
    int limbCount = 0;
    char digits[maxDigits] = {};
    int count = 0;
    int pointAfter = 0;  // digits[0 .. pointAfter) lie before the decimal point
};

// printf's text for NaN and the infinities, or empty for a finite value.
std::string notFinite(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    return std::string();
}

void appendFixed(std::string& text, const ExactDecimal& rounded, int decimals) {
    const int top = rounded.leadingPower() > 0 ? rounded.leadingPower() : 0;
    for (int power = top; power >= 0; --power) text += rounded.digitAt(power);
    if (decimals > 0) text += '.';
    for (int power = -1; power >= -decimals; --power) text += rounded.digitAt(power);
}

}  // namespace

std::string generalNumber(double value, int significantDigits) {
    std::string text = notFinite(value);
    if (!text.empty()) return text;
    if (std::signbit(value)) text = "-";
    const int precision = significantDigits < 1 ? 1 : significantDigits;
    ExactDecimal rounded(std::fabs(value));
    rounded.roundToSignificant(precision);
    const int power = rounded.leadingPower();
    const std::size_t start = text.size();
    if (power < precision && power >= -4) {
        appendFixed(text, rounded, precision - 1 - power);
    } else {
        text += rounded.digitAt(power);
        text += '.';
        for (int i = 1; i < precision; ++i) text += rounded.digitAt(power - i);
    }
    // No trailing zeros after the point, and no point with nothing after it.
    if (text.find('.', start) != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (!(power < precision && power >= -4)) {
        text += power < 0 ? "e-" : "e+";
        const int magnitude = power < 0 ? -power : power;
        if (magnitude < 10) text += '0';
        text += std::to_string(magnitude);
    }
    return text;
}

std::string fixedNumber(double value, int decimals) {
    std::string text = notFinite(value);
    if (!text.empty()) return text;
    if (std::signbit(value)) text = "-";
    ExactDecimal rounded(std::fabs(value));
    rounded.roundToDecimals(decimals);
    appendFixed(text, rounded, decimals);
    return text;
}

}  // namespace camduel::core
