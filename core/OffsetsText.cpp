/*
 * Converts the twelve colour offsets to one line of text and back. Parsing splits the text into a
 * single list, checks the form of every item before converting any, then tests each value's range
 * and step; the first failure fills in the problem and returns with ok still false. Writing clamps
 * and rounds but does not force multiples of 5, so an offset of 7 is written as 7, which parsing
 * refuses.
 */
#include "core/OffsetsText.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ColourRule.h"

namespace camduel::core {

namespace {

// Every base is within this far of the byte range, so base plus the limit
// lies above 256 and base minus the limit below -1, where ColourRule's
// integer limits are clamped: offsets past the limit act as the limit does.
constexpr bool limitPassesEveryBound(const int base[colour_rule::comparisonCount]) {
    for (int k = 0; k < colour_rule::comparisonCount; ++k)
        if (base[k] + offsetTextLimit <= 256 || base[k] - offsetTextLimit >= -1) return false;
    return true;
}
// Stops the build if a changed base or a smaller limit would make clamping in offsetsText alter
// the rule.
static_assert(limitPassesEveryBound(colour_rule::redBase) && limitPassesEveryBound(colour_rule::blueBase),
              "an offset at the limit must push every bound past the byte values");

constexpr const char* offsetsForm = "R0,R1,R2,R3,R4,R5:B0,B1,B2,B3,B4,B5";

// Empty parts are kept, so a doubled or trailing comma yields an empty item, which isWholeNumber
// then refuses.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// An optional '-' and at least one digit.
bool isWholeNumber(const std::string& item) {
    // A lone "-" fails because its size is not above 1; a plus sign or a space fails the digit
    // search.
    const size_t digits = !item.empty() && item[0] == '-' ? 1 : 0;
    return item.size() > digits && item.find_first_not_of("0123456789", digits) == std::string::npos;
}

// The item's value when it lies within the limit.
bool withinLimit(const std::string& item, int& value) {
    // Needs an item that isWholeNumber has accepted: it reads the first character unchecked and
    // passes the digits to stoi.
    const bool negative = item[0] == '-';
    // Leading zeros do not count towards the length, so "-0005" is read as -5.
    const size_t significant = item.find_first_not_of('0', negative ? 1 : 0);
    if (significant == std::string::npos) {
        value = 0;
        return true;
    }
    // Five or more digits without leading zeros mean at least 10000, past the limit. Refusing them
    // here also keeps stoi from overflowing and throwing.
    if (item.size() - significant > 4) return false;
    const int magnitude = std::stoi(item.substr(significant));
    if (magnitude > offsetTextLimit) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

ParsedOffsets parseOffsetsText(const std::string& text) {
    ParsedOffsets parsed;
    const std::string limit = std::to_string(offsetTextLimit);
    const std::vector<std::string> halves = split(text, ':');
    std::vector<std::string> items;
    if (halves.size() == 2) {
        items = split(halves[0], ',');
        const std::vector<std::string> blue = split(halves[1], ',');
        items.insert(items.end(), blue.begin(), blue.end());
    }
    if (halves.size() != 2 || items.size() != 12 || !std::all_of(items.begin(), items.end(), isWholeNumber)) {
        parsed.problem = std::string("expected six red and six blue whole numbers, ") + offsetsForm +
                         ", each a multiple of 5 from -" + limit + " to " + limit;
        return parsed;
    }
    for (size_t k = 0; k < items.size(); ++k) {
        int value = 0;
        if (!withinLimit(items[k], value)) {
            parsed.problem = items[k] + " is out of range: each offset is a multiple of 5 from -" + limit + " to " +
                             limit + ", in the form " + offsetsForm;
            return parsed;
        }
        // The remainder takes the sign of the value, so -7 gives -2 and is refused just as 7 is.
        if (value % 5 != 0) {
            parsed.problem = items[k] + " is not a multiple of 5 (the adjust keys move by 5)";
            return parsed;
        }
        (k < 6 ? parsed.red[k] : parsed.blue[k - 6]) = value;
    }
    // Set only once all items have passed. After a refusal, red and blue may already hold the
    // items before the failing one.
    parsed.ok = true;
    return parsed;
}

std::string offsetsText(const float red[6], const float blue[6]) {
    std::string text;
    for (int k = 0; k < 12; ++k) {
        // NaN has to be caught before the clamp, which would let it through to lround; infinities
        // are clamped to the limit.
        const float offset = k < 6 ? red[k] : blue[k - 6];
        // NaN, which no key sets, is written as 0.
        const float limited = std::isnan(offset) ? 0.0f
                                                 : std::clamp(offset, -static_cast<float>(offsetTextLimit),
                                                              static_cast<float>(offsetTextLimit));
        if (k > 0) text += k == 6 ? ':' : ',';
        // Halves round away from zero, so -2.5 is written as -3.
        text += std::to_string(std::lround(limited));
    }
    return text;
}

std::string offsetsOption(const float red[6], const float blue[6]) { return "--offsets " + offsetsText(red, blue); }

}  // namespace camduel::core
