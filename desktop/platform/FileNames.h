#pragma once

// File names as strings, and the one rule for image-sequence patterns that
// the recorder and the sequence reader share.
//
// Provides: the base name of a path; the reading of a printf pattern such as
// "f_%05d.png" exactly as OpenCV's image-sequence reader reads it, with the
// rule in words for a pattern it refuses; the file name of each number and
// the number of each file name; the files of a pattern found in its folder.
// Relies on: std::filesystem for the folder listing (nothing else here
// touches the disk).
// Limits: the reader takes one conversion, %d or %u, with at most a 0 flag
// and a one-digit width, and no other '%' anywhere in the path, so a literal
// '%' (even written %%) cannot be part of a sequence's name. Numbers run from
// 0 to the largest int, as the reader counts them.

#include <optional>
#include <string>
#include <vector>

namespace camduel::platform {

// The part after the last '/', or the whole name when there is none.
[[nodiscard]] std::string baseName(const std::string& path);

// What a sequence pattern may hold, in words, for messages.
inline constexpr const char* sequencePatternRule =
    "a pattern holds one number, as %d or %u with at most a 0 flag and a one-digit width (%5d, %05d), and no other "
    "'%', not even %% (the image-sequence reader reads no literal %)";

// A printf pattern naming an image sequence, split at its one conversion
// (%d and %u print every number from 0 alike, so which it is does not matter).
struct SequencePattern {
    std::string before;  // everything before the conversion, folder included
    bool zeroPadded = false;
    int width = 0;      // 0 to 9
    std::string after;  // everything after it

    // The path of frame `number` (0 or more), as the reader and the recorder
    // print it.
    [[nodiscard]] std::string pathOf(int number) const;
    // True when the number is part of the file name, so every frame's file
    // lies in one folder.
    [[nodiscard]] bool numberInFileName() const;
    // The folder holding the files when numberInFileName: the part before the
    // last '/', "." when there is none.
    [[nodiscard]] std::string folder() const;
    // The number whose file name (without folder) is `name`, when some number
    // from 0 to the largest int prints as exactly that name. Needs
    // numberInFileName.
    [[nodiscard]] std::optional<int> numberOfName(const std::string& name) const;
};

// Reads `path` as an image-sequence pattern under the reader's rule. Empty
// when the path is not one; `problem`, when given, then says why ("'%i'
// cannot number the frames") and is followed by "; " and the rule.
[[nodiscard]] std::optional<SequencePattern> parseSequencePattern(const std::string& path,
                                                                  std::string* problem = nullptr);

// A file of a sequence found on disk.
struct SequenceFile {
    int number = 0;
    std::string path;  // as pathOf gives it
};

// The files in the pattern's folder that the pattern names for some number,
// by rising number. Folders are left out (they hold no frame); a folder that
// cannot be listed gives none. Needs numberInFileName.
[[nodiscard]] std::vector<SequenceFile> sequenceFilesOnDisk(const SequencePattern& pattern);

}  // namespace camduel::platform
