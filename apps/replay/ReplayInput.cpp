/*
 * Turns the parsed options into a source of camera frames and, before that, tries out what the
 * replay will depend on. The checks each return a failure to report or an empty optional, and the
 * tool runs them before any window opens or headless run begins. A probe opens its own source and
 * closes it again; makeReplaySource later builds a fresh one, so a probed recording still replays
 * from its first frame.
 */
#include "replay/ReplayInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <opencv2/imgcodecs.hpp>
#include "platform/CameraSource.h"

#include "camduel/DuelApp.h"
#include "platform/FileNames.h"
#include "platform/FileSource.h"
#include "replay/DemoSource.h"
#include "replay/FrameRecorder.h"

namespace camduel {

using namespace camduel::framework;
using namespace camduel::platform;

std::optional<ReplayFailure> probeInput(const std::string& input) {
    // Anything with a '%' may be a pattern, which names no file of its own. A
    // pattern the sequence reader does not take is refused with its rule
    // unless a file has that very name; it never reaches the reader, which
    // would only log an exception for it.
    if (input.find('%') == std::string::npos) {
        struct stat info {};
        if (stat(input.c_str(), &info) != 0)
            return ReplayFailure{2, "cannot open input '" + input + "': " + std::strerror(errno)};
        if (!S_ISREG(info.st_mode)) return ReplayFailure{2, "input '" + input + "' is not a regular file"};
    } else {
        // A name such as '50%.mp4' is no pattern, yet it passes when a regular file is called
        // that; the text in problem is then dropped.
        std::string problem;
        struct stat info {};
        if (!parseSequencePattern(input, &problem) && (stat(input.c_str(), &info) != 0 || !S_ISREG(info.st_mode)))
            return ReplayFailure{2,
                                 "input '" + input + "' is neither a file nor an image-sequence pattern: " + problem};
    }
    FileSource probe(input, FileSource::Pacing::AsFastAsAsked);
    cv::Mat first;
    // Opening alone proves little, so one frame must be decoded too; the short circuit keeps read
    // from running on a source that did not open.
    const bool readable = probe.open(DuelApp::frameWidth, DuelApp::frameHeight) && probe.read(first) && !first.empty();
    probe.close();
    if (!readable)
        return ReplayFailure{2, "cannot read any frame from '" + input +
                                    "' (not a video or image sequence OpenCV can read)"};
    return std::nullopt;
}

std::optional<ReplayFailure> probeCamera(const std::string& device) {
    CameraSource probe(device);
    const bool opened = probe.open(DuelApp::frameWidth, DuelApp::frameHeight);
    // Closed before returning, because the window's own source opens the same device later. No
    // frame is read here, only the opening is tested.
    probe.close();
    if (!opened) return ReplayFailure{2, "cannot open camera '" + device + "' (see v4l2-ctl --list-devices)"};
    return std::nullopt;
}

std::optional<ReplayFailure> checkSnapshotTargets(const ReplayOptions& options) {
    for (const auto& [frame, file] : options.snapshots) {
        // The folder is the part before the last slash: 'out/a.png' gives 'out', '/a.png' gives
        // '/', and plain 'a.png' gives '.', the current folder.
        const std::string::size_type slash = file.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
        struct stat info {};
        if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return ReplayFailure{2, "snapshot '" + file + "': folder '" + folder + "' does not exist"};
        if (access(folder.c_str(), W_OK) != 0)
            return ReplayFailure{2, "snapshot '" + file + "': folder '" + folder + "' is not writable (" +
                                        std::strerror(errno) + ")"};
        bool writable = false;
        // An exception counts as having no writer, so it ends in the same one-line message and not
        // in an abort.
        try {
            writable = cv::haveImageWriter(file);
        } catch (const cv::Exception&) {
            writable = false;
        }
        if (!writable) return ReplayFailure{2, "snapshot '" + file + "': no image writer for its extension (try .png)"};
    }
    return std::nullopt;
}

std::optional<ReplayFailure> checkRecordTarget(const ReplayOptions& options) {
    if (options.recordPattern.empty()) return std::nullopt;
    // The pattern has already passed recordPatternProblem in the parser, which
    // fileInTheWayOfRecording relies on.
    const std::string inTheWay = fileInTheWayOfRecording(options.recordPattern);
    if (inTheWay.empty()) return std::nullopt;
    // The command line is right; the folder is not: one line, no pointer to
    // --help.
    return ReplayFailure{2,
                         "--record: '" + inTheWay +
                             "' already exists; record into another folder or under another name, so that the "
                             "recording does not mix with older frames",
                         false};
}

// The camera comes first and ignores paced, as a live device sets its own rate. Unpaced, the demo
// gets a rate of 0.0. It also gets the frame limit, which is negative for a demo in the window
// without --frames.
std::unique_ptr<FrameSource> makeReplaySource(const ReplayOptions& options, bool paced) {
    if (!options.camera.empty()) return std::make_unique<CameraSource>(options.camera);
    if (options.demo) return std::make_unique<DemoSource>(options.frames, paced ? options.fps : 0.0);
    return std::make_unique<FileSource>(options.input,
                                        paced ? FileSource::Pacing::SourceFrameRate : FileSource::Pacing::AsFastAsAsked,
                                        options.fps);
}

}  // namespace camduel
