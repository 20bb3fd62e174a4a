#pragma once

// Small helpers on file names as strings; nothing here touches the disk.

#include <string>

namespace camduel::platform {

// The part after the last '/', or the whole name when there is none.
[[nodiscard]] std::string baseName(const std::string& path);

// True for a printf pattern with a decimal field ("f_%04d.png", "%d.jpg"),
// which names an image sequence rather than one file.
[[nodiscard]] bool isSequencePattern(const std::string& path);

}  // namespace camduel::platform
