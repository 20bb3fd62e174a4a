#include "src/replay/FrameRecorder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Creates every missing folder of `dir` ("a/b/c"); true when it exists after.
bool makeFolders(const std::string& dir, std::string& why) {
    if (dir.empty()) return true;
    for (size_t at = 1; at <= dir.size(); ++at) {
        if (at != dir.size() && dir[at] != '/') continue;
        const std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            why = "cannot create folder '" + part + "': " + std::strerror(errno);
            return false;
        }
    }
    struct stat info {};
    if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        why = "'" + dir + "' is not a folder";
        return false;
    }
    return true;
}

}  // namespace

bool isRecordPattern(const std::string& pattern) {
    const size_t name = nameStart(pattern);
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
        if (j - widthStart > 2 || j >= pattern.size() || pattern[j] != 'd') return false;
        ++conversions;
        i = j;
    }
    return conversions == 1;
}

std::string recordFileName(const std::string& pattern, int index) {
    char name[4096];
    const int length = std::snprintf(name, sizeof name, pattern.c_str(), index);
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
    } else if (makeFolders(file.substr(0, nameStart(file) == 0 ? 0 : nameStart(file) - 1), why) &&
               writeFile(file, rgb, width, height, why)) {
        ++written;
        return true;
    }
    failed_ = true;
    std::fprintf(stderr, "camduel-replay: cannot record frame %d as '%s': %s; recording stopped\n", written,
                 file.c_str(), why.c_str());
    return false;
}

bool FrameRecorder::writeFile(const std::string& file, const unsigned char* rgb, int width, int height,
                              std::string& why) {
    cv::Mat bgr;
    cv::cvtColor(cv::Mat(height, width, CV_8UC3, const_cast<unsigned char*>(rgb)), bgr, cv::COLOR_RGB2BGR);
    std::vector<unsigned char> png;
    if (!cv::imencode(".png", bgr, png)) {
        why = "PNG encoding failed";
        return false;
    }
    // Written whole beside the target, then renamed, so the sequence reader
    // never sees a partial file.
    why = platform::replaceFile(file, std::string(png.begin(), png.end()));
    return why.empty();
}

}  // namespace camduel
