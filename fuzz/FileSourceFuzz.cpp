// Fuzz target: a file frame source fed an arbitrary file, as a video file, as
// the one frame of an image sequence, or under a name without an extension.
//
// Input: one byte choosing the kind, then the file's bytes. Demanded: no
// exception escapes; a source that opens reports a frame rate within the
// pacer's limits; every frame it delivers is a non-empty 8-bit picture of 1,
// 3 or 4 channels, as the frame-source contract says.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <opencv2/core.hpp>

#include "fuzz/Invariants.h"
#include "platform/CaptureLog.h"
#include "platform/FileSource.h"
#include "platform/FramePacer.h"

using namespace camduel::fuzz;
using namespace camduel::platform;

namespace {

constexpr int maxFramesRead = 8;

// A private folder for the run's files, made once.
const std::string& workFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/camduel-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        return std::string(made);
    }();
    return folder;
}

void runOne(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const std::string& folder = workFolder();
    std::string file, opened;
    switch (data[0] % 3) {
        case 0: file = opened = folder + "/clip.avi"; break;
        case 1:
            file = folder + "/f_0000.png";
            opened = folder + "/f_%04d.png";
            break;
        default: file = opened = folder + "/clip"; break;
    }
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
        require(static_cast<bool>(out), "the input file was written");
    }

    FileSource source(opened, FileSource::Pacing::AsFastAsAsked);
    if (source.open(320, 240)) {
        const double fps = source.framesPerSecond();
        require(fps >= minFramesPerSecond && fps <= maxFramesPerSecond, "the frame rate is within the pacer's limits");
        cv::Mat frame;
        for (int i = 0; i < maxFramesRead && source.read(frame); ++i) {
            require(!frame.empty(), "a delivered frame has pixels");
            require(frame.depth() == CV_8U, "a delivered frame has 8-bit channels");
            require(frame.channels() == 1 || frame.channels() == 3 || frame.channels() == 4,
                    "a delivered frame has 1, 3 or 4 channels");
        }
    }
    source.close();
    std::remove(file.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The game's start-up quietening of OpenCV's log, so the run's output
    // stays readable.
    quietCaptureLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return runGuarded([&] { runOne(data, size); });
}
