/*
 * Turns a printf-style path such as "in/f%03d.png" into a pattern and lists the files on disk that
 * belong to it. parseSequencePattern splits the path around its one conversion, and pathOf joins
 * the parts again around a number. numberOfName goes the other way and checks its result against
 * pathOf, so reading and printing cannot disagree. sequenceFilesOnDisk applies it to each entry of
 * the pattern's folder that is not a directory.
 */
#include "platform/FileNames.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace camduel::platform {

namespace {

// The conversion starting at the '%' at `at`, as far as printf would read it,
// for naming it in a message: "%%", "%i", "%-3d", "%10d".
std::string conversionAt(const std::string& path, size_t at) {
    size_t end = at + 1;
    if (end < path.size() && path[end] == '%') return "%%";
    while (end < path.size() && std::strchr("-+ #'0123456789.hlLqjzt", path[end]) != nullptr) ++end;
    if (end < path.size()) ++end;  // the conversion letter
    return path.substr(at, end - at);
}

}  // namespace

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Width is a minimum: zero-padded to 3, 7 becomes "007", while 1234 stays whole.
std::string SequencePattern::pathOf(int number) const {
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), zeroPadded ? '0' : ' ');
    return before + digits + after;
}

// A slash after the number means it names a folder, as in "shot%d/a.png"; numberOfName then
// matches nothing, since file names hold no slash.
bool SequencePattern::numberInFileName() const { return after.find('/') == std::string::npos; }

std::string SequencePattern::folder() const {
    const size_t slash = before.rfind('/');
    if (slash == std::string::npos) return ".";
    // A slash at position 0 is the root itself; cutting before it would leave an empty path.
    return slash == 0 ? "/" : before.substr(0, slash);
}

std::optional<int> SequencePattern::numberOfName(const std::string& name) const {
    const std::string stem = baseName(before);
    // The length test comes first: it leaves at least one character for the number and keeps
    // prefix and suffix from overlapping.
    if (name.size() <= stem.size() + after.size() || name.compare(0, stem.size(), stem) != 0 ||
        name.compare(name.size() - after.size(), after.size(), after) != 0)
        return std::nullopt;
    const std::string printed = name.substr(stem.size(), name.size() - stem.size() - after.size());
    // Read the digits after any padding spaces, then print the number again:
    // only a name the conversion prints for it counts (no sign, no padding it
    // would not add, nothing past the largest int).
    const size_t first = printed.find_first_not_of(' ');
    // INT_MAX has ten digits, so the limit loses no valid number and keeps the sum below within
    // long long.
    if (first == std::string::npos || printed.size() - first > 10) return std::nullopt;
    long long number = 0;
    for (size_t i = first; i < printed.size(); ++i) {
        if (printed[i] < '0' || printed[i] > '9') return std::nullopt;
        number = number * 10 + (printed[i] - '0');
    }
    if (number > INT_MAX) return std::nullopt;
    const std::string again = pathOf(static_cast<int>(number));
    // Compares only the number's part of the path. With "%03d", "f007.png" gives 7 and prints
    // "007" again, but "f7.png" is refused.
    if (again.compare(before.size(), again.size() - before.size() - after.size(), printed) != 0) return std::nullopt;
    return static_cast<int>(number);
}

std::optional<SequencePattern> parseSequencePattern(const std::string& path, std::string* problem) {
    // The same reading as OpenCV's image-sequence reader: the first '%' must
    // start 0?[1-9]?[du], and no '%' may follow it.
    auto refuse = [problem](const std::string& why) -> std::optional<SequencePattern> {
        if (problem != nullptr) *problem = why + "; " + sequencePatternRule;
        return std::nullopt;
    };
    const size_t percent = path.find('%');
    if (percent == std::string::npos) return refuse("no '%' for the frame number");
    SequencePattern pattern;
    size_t at = percent + 1;
    if (at < path.size() && path[at] == '0') {
        pattern.zeroPadded = true;
        ++at;
    }
    // The width is a single digit, so "%10d" stops at its 0 and is refused below.
    if (at < path.size() && path[at] >= '1' && path[at] <= '9') {
        pattern.width = path[at] - '0';
        ++at;
    }
    if (at >= path.size() || (path[at] != 'd' && path[at] != 'u'))
        return refuse("'" + conversionAt(path, percent) + "' cannot number the frames");
    // Even an escaped "%%" later in the path is refused.
    const size_t second = path.find('%', at + 1);
    if (second != std::string::npos)
        return refuse("a second '%' ('" + conversionAt(path, second) + "') follows '" +
                      path.substr(percent, at + 1 - percent) + "'");
    pattern.before = path.substr(0, percent);
    pattern.after = path.substr(at + 1);
    return pattern;
}

std::vector<SequenceFile> sequenceFilesOnDisk(const SequencePattern& pattern) {
    namespace fs = std::filesystem;
    std::vector<SequenceFile> files;
    std::error_code error;
    // A folder that cannot be opened gives an empty list; an error midway ends the walk with the
    // files found so far.
    for (fs::directory_iterator entry(pattern.folder(), error), end; !error && entry != end; entry.increment(error)) {
        // Kept apart from the loop's error, so one entry whose type cannot be read does not end
        // the walk.
        std::error_code kindError;
        if (entry->is_directory(kindError)) continue;
        if (const std::optional<int> number = pattern.numberOfName(entry->path().filename().string()))
            files.push_back({*number, pattern.pathOf(*number)});
    }
    // Directory order is unspecified, and sorting by name would put "f10" before "f2".
    std::sort(files.begin(), files.end(),
              [](const SequenceFile& a, const SequenceFile& b) { return a.number < b.number; });
    return files;
}

}  // namespace camduel::platform
