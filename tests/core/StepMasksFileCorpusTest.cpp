// A step from a frame and a step from that frame's masks are the same step,
// on the frames of the file source fuzz target's seeds: a PNG, a short MJPG
// video and the damaged ones. Decoding them takes OpenCV, read through the
// project's file source as the fuzz target reads them; so this program links
// OpenCV, the core's own tests do not.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "core/Resample.h"
#include "platform/CaptureLog.h"
#include "platform/FileSource.h"
#include "tests/core/StepTwins.h"

namespace {

using camduel::fixtures::StepTwins;
using namespace camduel::core;
namespace fs = std::filesystem;

constexpr int kMostFramesPerSeed = 16;

// The frames of one seed as the fuzz target opens it: the first byte picks
// a video file, one image of a sequence or a file without an extension; the
// rest is the file.
std::vector<cv::Mat> framesOf(const std::vector<unsigned char>& seed, const fs::path& folder) {
    if (seed.empty()) return {};
    std::string file, opened;
    switch (seed[0] % 3) {
        case 0: file = opened = (folder / "clip.avi").string(); break;
        case 1:
            file = (folder / "f_0000.png").string();
            opened = (folder / "f_%04d.png").string();
            break;
        default: file = opened = (folder / "clip").string(); break;
    }
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.data() + 1), static_cast<std::streamsize>(seed.size() - 1));
    }
    std::vector<cv::Mat> frames;
    camduel::platform::FileSource source(opened, camduel::platform::FileSource::Pacing::AsFastAsAsked);
    if (source.open(320, 240)) {
        cv::Mat frame;
        while (static_cast<int>(frames.size()) < kMostFramesPerSeed && source.read(frame))
            frames.push_back(frame.clone());
    }
    source.close();
    std::remove(file.c_str());
    return frames;
}

// A frame as the grabber turns it into the game's: nearest neighbour to
// 320x240 RGB through the core's resampler.
bool toGameFrame(const cv::Mat& frame, std::vector<unsigned char>& rgb) {
    if (frame.empty() || frame.depth() != CV_8U) return false;
    const int cn = frame.channels();
    const PixelFormat format = cn == 1 ? PixelFormat::grey : cn == 3 ? PixelFormat::bgr : PixelFormat::bgra;
    if (cn != 1 && cn != 3 && cn != 4) return false;
    Resampler resampler(320, 240);
    rgb.resize(3 * 320 * 240);
    return resampler.resample(FrameView{frame.data, frame.cols, frame.rows, static_cast<std::ptrdiff_t>(frame.step),
                                        format},
                              rgb.data());
}

TEST(StepMasksFileSeeds, TheFileSeedsFramesGiveTheSameLinesEitherWay) {
    std::vector<fs::path> seeds;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(CAMDUEL_FUZZ_CORPUS) / "file_source"))
        if (e.is_regular_file()) seeds.push_back(e.path());
    std::sort(seeds.begin(), seeds.end());
    ASSERT_FALSE(seeds.empty()) << CAMDUEL_FUZZ_CORPUS;
    // The damaged seeds make OpenCV's readers complain; the game quietens them too.
    camduel::platform::quietCaptureLog();

    char pattern[] = "/tmp/camduel-step-masks-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder(pattern);

    int frames = 0;
    for (const fs::path& seed : seeds) {
        SCOPED_TRACE(seed.filename().string());
        std::ifstream in(seed, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::vector<cv::Mat> decoded = framesOf(bytes, folder);
        RecordProperty(seed.filename().string() + "_frames", static_cast<int>(decoded.size()));
        if (seed.filename() == "png-frame") {
            EXPECT_EQ(decoded.size(), 1u);
        }
        if (seed.filename() == "mjpg-video") {
            EXPECT_GE(decoded.size(), 1u);
        }
        for (bool calibrating : {false, true}) {
            StepTwins twins(calibrating);
            std::vector<unsigned char> rgb;
            for (size_t f = 0; f < decoded.size(); ++f) {
                ASSERT_TRUE(toGameFrame(decoded[f], rgb)) << "frame " << f;
                // Each frame a few times over, so shots fly and re-arm.
                for (int again = 0; again < 12; ++again) {
                    twins.step(RgbView{rgb.data(), 320, 240, 960}, frames,
                               seed.filename().string() + " frame " + std::to_string(f));
                    ++frames;
                }
            }
        }
    }
    fs::remove_all(folder);
    EXPECT_GE(frames, 2 * 12 * 2) << "the PNG and the video give frames";
}

}  // namespace
