/*
 * Saves RGB frames as numbered PNG files. The two free functions let a caller check a pattern, and
 * look for files already there, before recording; record then makes the folder if needed, encodes
 * the frame and writes it. The first failure is printed once and sets failed_, after which record
 * returns false without touching the disk. `written` moves on only after a success, so the numbers
 * have no gaps.
 */
#include "replay/FrameRecorder.h"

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

constexpr const char* recordExample = "e.g. 'session/f_%05d.png'";

}  // namespace

// An empty result means the pattern can be used.
std::string recordPatternProblem(const std::string& pattern) {
    const std::string extension = ".png";
    // The length is tested first because the subtraction below would wrap round for a pattern
    // shorter than ".png".
    if (pattern.size() < extension.size() ||
        pattern.compare(pattern.size() - extension.size(), extension.size(), extension) != 0)
        return std::string(
                   "the recorder writes PNG files only, so the pattern must end in '.png', matched in lower "
                   "case (so not '.PNG'), ") +
               recordExample;
    std::string problem;
    const std::optional<platform::SequencePattern> sequence = platform::parseSequencePattern(pattern, &problem);
    if (!sequence) return problem;
    if (!sequence->numberInFileName())
        return std::string("the number must be in the file name, not in the folder, ") + recordExample;
    return std::string();
}

// Empty also for a pattern that cannot be used, so it means "nothing in the way" only once
// recordPatternProblem has passed the pattern.
std::string fileInTheWayOfRecording(const std::string& pattern) {
    const std::optional<platform::SequencePattern> sequence = platform::parseSequencePattern(pattern);
    if (!sequence || !sequence->numberInFileName()) return std::string();
    const std::vector<platform::SequenceFile> files = platform::sequenceFilesOnDisk(*sequence);
    return files.empty() ? std::string() : files.front().path;
}

// A bad pattern is not reported here: it leaves the member empty, and the first record fails with
// the reason.
FrameRecorder::FrameRecorder(const std::string& pattern) : pattern(platform::parseSequencePattern(pattern)) {}

bool FrameRecorder::record(const unsigned char* rgb, int width, int height) {
    if (failed_) return false;
    const std::string file = pattern ? pattern->pathOf(written) : std::string();
    std::string why;
    // makeFolder runs first and its failure skips writeFile, so `why` holds the reason of the step
    // that failed.
    if (!pattern) {
        why = "the pattern names no image sequence";
    } else if (makeFolder(file, why) && writeFile(file, rgb, width, height, why)) {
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
    // create_directories also returns false when the folder already exists, so only a false with
    // an error set is a failure. An empty folder part means the current directory, where nothing
    // needs making.
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error) {
        why = "cannot create folder '" + folder.string() + "': " + error.message();
        return false;
    }
    // Looks at what is really there, since a false without an error says only that nothing was
    // created.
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
    // cv::Mat takes no const pointer, but the cast does no harm: cvtColor only reads this wrapper
    // and writes to `bgr`. The wrapper copies nothing and expects height * width * 3 bytes without
    // row padding. imencode wants BGR order.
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
    // replaceFile's answer is the reason for a failure, and empty text counts as success.
    return why.empty();
}

}  // namespace camduel
