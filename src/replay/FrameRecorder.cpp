/*
 * Turns a stream of RGB frames into numbered PNG files. record() forms the name from the count of
 * files written so far, makes the folder on first use, encodes the frame in memory and has it put
 * in place. The helpers hand the reason for a failure back through `why`; record() prints it once
 * and sets a flag that turns later calls into no-ops.
 */
#include "src/replay/FrameRecorder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/FileWrite.h"

namespace camduel {

namespace {

// Where the file name starts (after the last '/').
size_t nameStart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

bool isRecordPattern(const std::string& pattern) {
    const size_t name = nameStart(pattern);
    // The length test must come first: for a pattern shorter than four characters, size() - 4
    // would wrap around and compare() would throw.
    if (pattern.size() < name + 4 || pattern.compare(pattern.size() - 4, 4, ".png") != 0) return false;
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        if (i < name) return false;  // the folder part is taken literally
        size_t j = i + 1;
        if (j < pattern.size() && pattern[j] == '0') ++j;
        const size_t widthStart = j;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9') ++j;
        // The zero flag was skipped before counting, so "%05d" and "%012d" pass, while "%123d",
        // "%-5d" and "%i" are refused.
        if (j - widthStart > 2 || j >= pattern.size() || pattern[j] != 'd') return false;
        ++conversions;
        i = j;
    }
    return conversions == 1;
}

// The pattern serves as snprintf's format, so it must have passed isRecordPattern: another
// conversion would read an argument that is not there.
std::string recordFileName(const std::string& pattern, int index) {
    char name[4096];
    const int length = std::snprintf(name, sizeof name, pattern.c_str(), index);
    // snprintf returns the length it needed, so a value of at least the buffer size means a
    // truncated name; the empty string tells record() so.
    if (length < 0 || static_cast<size_t>(length) >= sizeof name) return std::string();
    return name;
}

FrameRecorder::FrameRecorder(std::string pattern) : pattern(std::move(pattern)) {}

bool FrameRecorder::record(const unsigned char* rgb, int width, int height) {
    if (failed_) return false;
    const std::string file = recordFileName(pattern, written);
    std::string why;
    if (file.empty()) {
        why = "the file name is too long";
    } else if (makeFolder(file, why) && writeFile(file, rgb, width, height, why)) {
        // Counting only after success keeps the file numbers free of gaps.
        ++written;
        return true;
    }
    failed_ = true;
    std::fprintf(stderr, "camduel-replay: cannot record frame %d as '%s': %s; recording stopped\n", written,
                 file.c_str(), why.c_str());
    return false;
}

bool FrameRecorder::makeFolder(const std::string& file, std::string& why) {
    // The pattern's folder part holds no number, so every frame goes to the
    // same folder: it is made once.
    if (folderReady) return true;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    std::error_code error;
    // create_directories also returns false when the folder already exists, so only a set error
    // code counts as failure.
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error) {
        why = "cannot create folder '" + folder.string() + "': " + error.message();
        return false;
    }
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        why = "'" + folder.string() + "' is not a folder";
        return false;
    }
    folderReady = true;
    return true;
}

bool FrameRecorder::writeFile(const std::string& file, const unsigned char* rgb, int width, int height,
                              std::string& why) {
    cv::Mat bgr;
    // The Mat wraps the caller's pixels without copying and expects rows without padding; the cast
    // is harmless because cvtColor only reads them. imencode wants BGR order.
    cv::cvtColor(cv::Mat(height, width, CV_8UC3, const_cast<unsigned char*>(rgb)), bgr, cv::COLOR_RGB2BGR);
    std::vector<unsigned char> png;
    if (!cv::imencode(".png", bgr, png)) {
        why = "PNG encoding failed";
        return false;
    }
    // Written whole beside the target, then renamed, so the sequence reader
    // never sees a partial file.
    why = platform::replaceFile(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                                platform::Sync::No);
    return why.empty();
}

}  // namespace camduel
