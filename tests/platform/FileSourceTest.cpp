// Replays recordings through the grabber: PNG image sequences (exact colours)
// and an MJPG video (lossy), written here with OpenCV.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "platform/FileSource.h"
#include "platform/VideoGrabber.h"

using namespace camduel::platform;

namespace {

// Frame k: background BGR (20k + 5, 17, 200 - k) with a 2x2 marker at source
// (100, 60) in BGR (k, 250, 3); 640x480, so the marker lands on output (50, 30).
cv::Mat recordedFrame(int k) {
    cv::Mat m(480, 640, CV_8UC3, cv::Scalar(20 * k + 5, 17, 200 - k));
    m(cv::Rect(100, 60, 2, 2)).setTo(cv::Scalar(k, 250, 3));
    return m;
}

class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/camduel-replay-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string writePngSequence(int count) {
        for (int k = 0; k < count; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "/f_%04d.png", k);
            EXPECT_TRUE(cv::imwrite(dir + name, recordedFrame(k)));
        }
        return dir + "/f_%04d.png";
    }

    std::string writeMjpgVideo(int count, double fps) {
        const std::string path = dir + "/clip.avi";
        cv::VideoWriter writer(path, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), fps, cv::Size(640, 480));
        EXPECT_TRUE(writer.isOpened());
        for (int k = 0; k < count; ++k) writer.write(recordedFrame(k));
        writer.release();
        return path;
    }

    std::string dir;
};

struct Pixel {
    int r, g, b;
};

Pixel pixelAt(VideoGrabber& g, int x, int y) {
    const unsigned char* p = g.getFramePixels() + 3 * (320 * y + x);
    return {p[0], p[1], p[2]};
}

void expectNear(Pixel got, Pixel want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST_F(Recording, ReplaysEveryRecordedFrameInOrder) {
    struct Case {
        const char* name;
        bool video;
        int tolerance;  // JPEG moves colours a little; PNG must be exact
    };
    const Case cases[] = {
        {"PNG image sequence", false, 0},
        {"MJPG video", true, 12},
    };
    const int frames = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.video ? writeMjpgVideo(frames, 25.0) : writePngSequence(frames);
        VideoGrabber grabber;
        grabber.setFrameSource(std::make_unique<FileSource>(path, FileSource::Pacing::AsFastAsAsked));
        grabber.setLockstep(true);
        ASSERT_TRUE(grabber.openCamera(320, 240, false));

        int k = 0;
        while (grabber.waitForFrame(5000)) {
            grabber.pollFrame();
            ASSERT_TRUE(grabber.hasNewFrame());
            ASSERT_LT(k, frames);
            expectNear(pixelAt(grabber, 0, 0), {200 - k, 17, 20 * k + 5}, c.tolerance, "top-left");
            expectNear(pixelAt(grabber, 319, 239), {200 - k, 17, 20 * k + 5}, c.tolerance, "bottom-right");
            if (c.tolerance == 0) expectNear(pixelAt(grabber, 50, 30), {3, 250, k}, 0, "marker");
            ++k;
        }
        EXPECT_EQ(k, frames);
        EXPECT_TRUE(grabber.sourceFinished());
    }
}

TEST_F(Recording, PacedReplayKeepsTheRecordingsFrameRate) {
    struct Case {
        const char* name;
        bool video;
        double expectedFps;  // the file's own rate, or the fallback for a sequence
    };
    const Case cases[] = {
        {"PNG sequence at the fallback rate", false, 20.0},
        {"MJPG video at its own rate", true, 25.0},
    };
    const int frames = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.video ? writeMjpgVideo(frames, 25.0) : writePngSequence(frames);
        auto owned = std::make_unique<FileSource>(path, FileSource::Pacing::SourceFrameRate, 20.0);
        FileSource* source = owned.get();
        VideoGrabber grabber;
        grabber.setFrameSource(std::move(owned));
        grabber.setLockstep(true);
        const auto beforeOpen = std::chrono::steady_clock::now();
        ASSERT_TRUE(grabber.openCamera(320, 240, false));
        EXPECT_DOUBLE_EQ(source->framesPerSecond(), c.expectedFps);

        std::vector<double> arrivals;  // seconds since before the source opened
        while (grabber.waitForFrame(5000)) {
            grabber.pollFrame();
            arrivals.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - beforeOpen).count());
        }
        ASSERT_EQ(static_cast<int>(arrivals.size()), frames);
        // Frame k is never early: it comes k intervals or more after the start
        // (a busy scheduler may only make it later).
        for (int k = 0; k < frames; ++k) EXPECT_GE(arrivals[k], k / c.expectedFps) << "frame " << k;
    }
}

// A sequence that stops at a number which is missing, or no picture, while
// a later file of its pattern is in the folder is broken off, not ended:
// failure() names the number. Files the pattern does not name do not count.
TEST_F(Recording, SequenceStoppingBeforeALaterFileIsBrokenOff) {
    struct Case {
        const char* name;
        std::vector<int> pictures;        // numbers written as pictures
        std::vector<std::string> others;  // other files, by name
        int delivered;
        std::string failure;  // DIR stands for the folder
    } cases[] = {
        {"whole sequence", {0, 1, 2}, {}, 3, ""},
        {"a gap", {0, 1, 3, 4}, {}, 2, "frame 2 missing (no 'DIR/f_0002.png', but 'DIR/f_0003.png' follows)"},
        {"from 1, a gap far on",
         {1, 2, 40},
         {},
         2,
         "frame 3 missing (no 'DIR/f_0003.png', but 'DIR/f_0040.png' follows)"},
        {"a file that is no picture", {0, 2}, {"f_0001.png"}, 1, "frame 1 unreadable ('DIR/f_0001.png' is no picture)"},
        {"files of other patterns after the end",
         {0, 1, 2},
         {"f_00009.png", "f_0009.jpg", "g_0009.png", "f_9.png"},
         3,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        for (int k : c.pictures) {
            char name[64];
            std::snprintf(name, sizeof name, "/f_%04d.png", k);
            ASSERT_TRUE(cv::imwrite(dir + name, recordedFrame(k)));
        }
        for (const std::string& other : c.others) std::ofstream(dir + "/" + other) << "not a picture";
        FileSource source(dir + "/f_%04d.png", FileSource::Pacing::AsFastAsAsked);
        ASSERT_TRUE(source.open(320, 240));
        cv::Mat frame;
        int delivered = 0;
        while (source.read(frame)) ++delivered;
        EXPECT_EQ(delivered, c.delivered);
        std::string expected = c.failure;
        for (size_t at = expected.find("DIR"); at != std::string::npos; at = expected.find("DIR"))
            expected.replace(at, 3, dir);
        EXPECT_EQ(source.failure(), expected);
    }
}

// A damaged stream (kept from a fuzz finding) on which OpenCV's FFmpeg reader
// throws from its read, for a decoded picture whose rows are shorter than its
// width: the frame counts as unreadable and the source ends, as for any frame
// that cannot be decoded, instead of the exception ending the program.
TEST(DamagedRecording, AFrameTheDecoderThrowsOnEndsTheSource) {
    FileSource source(std::string(CAMDUEL_TEST_DATA) + "/damaged-rows.avi", FileSource::Pacing::AsFastAsAsked);
    ASSERT_TRUE(source.open(320, 240));
    cv::Mat frame;
    bool delivered = true;
    EXPECT_NO_THROW(delivered = source.read(frame));
    EXPECT_FALSE(delivered);
    EXPECT_EQ(source.failure(), "frame 0 unreadable (the decoder failed on it)");
    EXPECT_NO_THROW(delivered = source.read(frame));
    EXPECT_FALSE(delivered) << "the source stays ended";
}

}  // namespace
