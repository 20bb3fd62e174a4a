#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedSource.h"
#include "platform/FileSource.h"
#include "platform/VideoGrabber.h"

using namespace camduel::platform;

namespace {

using Script = std::shared_ptr<SourceScript>;

Script makeScript(std::vector<cv::Mat> frames, SourceScript::AfterLast afterLast = SourceScript::AfterLast::End) {
    auto script = std::make_shared<SourceScript>();
    script->frames = std::move(frames);
    script->afterLast = afterLast;
    return script;
}

// Frame number k is painted as BGR (k, 100, 200), so the grabber's RGB
// output carries k in its blue byte.
std::vector<cv::Mat> numberedFrames(int count, int width = 320, int height = 240) {
    std::vector<cv::Mat> frames;
    for (int k = 1; k <= count; ++k)
        frames.push_back(flatFrame(width, height, static_cast<unsigned char>(k), 100, 200));
    return frames;
}

int frameNumber(const VideoGrabber& grabber) {
    const unsigned char* p = const_cast<VideoGrabber&>(grabber).getFramePixels();
    return p[2];
}

// Each source pixel (x, y) carries its own coordinates: B = low byte of x,
// G = low byte of y, R = high nibbles of both.
cv::Mat coordinateFrame(int width, int height) {
    cv::Mat m(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m.at<cv::Vec3b>(y, x) =
                cv::Vec3b(static_cast<unsigned char>(x & 0xFF), static_cast<unsigned char>(y & 0xFF),
                          static_cast<unsigned char>((x >> 8) | ((y >> 8) << 4)));
    return m;
}

// Source coordinates read back from an RGB output pixel.
std::array<int, 2> sourceOf(const unsigned char* rgb) {
    return {rgb[2] | ((rgb[0] & 0x0F) << 8), rgb[1] | ((rgb[0] >> 4) << 8)};
}

// Opens a lockstep grabber on one frame and returns the grabber's copy of it.
std::vector<unsigned char> grabOne(const cv::Mat& frame, int outW = 320, int outH = 240) {
    VideoGrabber grabber;
    grabber.setFrameSource(std::make_unique<ScriptedSource>(makeScript({frame})));
    grabber.setLockstep(true);
    EXPECT_TRUE(grabber.openCamera(outW, outH, false));
    EXPECT_TRUE(grabber.waitForFrame(5000));
    grabber.pollFrame();
    EXPECT_TRUE(grabber.hasNewFrame());
    const unsigned char* p = grabber.getFramePixels();
    if (p == nullptr) return {};
    return std::vector<unsigned char>(p, p + static_cast<size_t>(outW) * outH * 3);
}

TEST(GrabberResampling, OutputPixelTakesTheNearestSourcePixel) {
    struct Spot {
        int i, j, sx, sy;
    };
    struct Case {
        const char* name;
        int width, height;
        std::vector<Spot> spots;
        bool everyPixelDoubled;  // 640x480: output (i, j) is source (2i, 2j) everywhere
    };
    const Case cases[] = {
        {"640x480 halves", 640, 480, {{0, 0, 0, 0}, {1, 1, 2, 2}, {319, 239, 638, 478}}, true},
        // Ratios 1.1 and 1.2: exact multiples must not drop a column.
        {"352x288 odd ratio",
         352,
         288,
         {{0, 0, 0, 0}, {9, 4, 9, 4}, {10, 5, 11, 6}, {100, 100, 110, 120}, {319, 239, 350, 286}},
         false},
        {"160x120 doubles", 160, 120, {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 3, 1, 1}, {319, 239, 159, 119}}, false},
        {"320x240 identity", 320, 240, {{0, 0, 0, 0}, {5, 7, 5, 7}, {319, 239, 319, 239}}, false},
        {"1280x720 wide", 1280, 720, {{1, 1, 4, 3}, {319, 239, 1276, 717}}, false},
        // A ratio with no exact binary fraction (0.9) still lands on whole columns.
        {"288x216 shrink by 0.9", 288, 216, {{10, 10, 9, 9}, {11, 11, 9, 9}, {319, 239, 287, 215}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> out = grabOne(coordinateFrame(c.width, c.height));
        ASSERT_EQ(out.size(), 320u * 240u * 3u);
        for (const Spot& s : c.spots) {
            auto src = sourceOf(&out[3 * (320 * s.j + s.i)]);
            EXPECT_EQ(src[0], s.sx) << "output (" << s.i << ", " << s.j << ")";
            EXPECT_EQ(src[1], s.sy) << "output (" << s.i << ", " << s.j << ")";
        }
        if (c.everyPixelDoubled) {
            int wrong = 0;
            for (int j = 0; j < 240; ++j)
                for (int i = 0; i < 320; ++i) {
                    auto src = sourceOf(&out[3 * (320 * j + i)]);
                    if (src[0] != 2 * i || src[1] != 2 * j) ++wrong;
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(GrabberResampling, ConvertsEachPixelLayoutToRgbTopRowFirst) {
    struct Case {
        const char* name;
        cv::Mat frame;
        std::array<unsigned char, 3> topLeft, bottomLeft;
    };
    cv::Mat bgr = flatFrame(320, 240, 10, 20, 30);
    bgr.row(239).setTo(cv::Scalar(1, 2, 3));
    cv::Mat grey(240, 320, CV_8UC1, cv::Scalar(77));
    grey.row(239).setTo(cv::Scalar(5));
    cv::Mat bgra(480, 640, CV_8UC4, cv::Scalar(40, 50, 60, 255));
    bgra.row(478).setTo(cv::Scalar(7, 8, 9, 0));
    const Case cases[] = {
        {"BGR", bgr, {30, 20, 10}, {3, 2, 1}},
        {"grey", grey, {77, 77, 77}, {5, 5, 5}},
        {"BGRA resampled", bgra, {60, 50, 40}, {9, 8, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> out = grabOne(c.frame);
        ASSERT_EQ(out.size(), 320u * 240u * 3u);
        const unsigned char* tl = &out[0];
        const unsigned char* bl = &out[3 * 320 * 239];
        EXPECT_EQ((std::array<unsigned char, 3>{tl[0], tl[1], tl[2]}), c.topLeft);
        EXPECT_EQ((std::array<unsigned char, 3>{bl[0], bl[1], bl[2]}), c.bottomLeft);
    }
}

TEST(GrabberDelivery, PollTakesOnlyTheNewestFrameOnce) {
    Script script = makeScript(numberedFrames(5), SourceScript::AfterLast::Hold);
    VideoGrabber grabber;
    grabber.setFrameSource(std::make_unique<ScriptedSource>(script));
    ASSERT_TRUE(grabber.openCamera(320, 240, false));

    // The sixth read starts only after the fifth frame was handed over.
    ASSERT_TRUE(script->waitForReads(6));
    grabber.pollFrame();
    ASSERT_TRUE(grabber.hasNewFrame());
    EXPECT_EQ(frameNumber(grabber), 5);

    grabber.pollFrame();
    EXPECT_FALSE(grabber.hasNewFrame());
    EXPECT_EQ(frameNumber(grabber), 5) << "the buffer keeps the last frame";
    EXPECT_FALSE(grabber.sourceFinished());
    script->release();
}

TEST(GrabberDelivery, FiniteSourceIsDeliveredAndEnds) {
    struct Case {
        const char* name;
        bool lockstep;
        std::vector<int> expected;  // empty: any increasing run ending in the last frame
    };
    std::vector<int> all;
    for (int k = 1; k <= 30; ++k) all.push_back(k);
    const Case cases[] = {
        {"lockstep: every frame once, in order", true, all},
        {"free-running: newest frames only", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script = makeScript(numberedFrames(30));
        VideoGrabber grabber;
        grabber.setFrameSource(std::make_unique<ScriptedSource>(script));
        grabber.setLockstep(c.lockstep);
        ASSERT_TRUE(grabber.openCamera(320, 240, false));

        // The consumer is slower than the source, as a game loop is.
        std::vector<int> seen;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!grabber.sourceFinished() && std::chrono::steady_clock::now() < deadline) {
            grabber.waitForFrame(1000);
            grabber.pollFrame();
            if (grabber.hasNewFrame()) seen.push_back(frameNumber(grabber));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(grabber.sourceFinished());
        if (!c.expected.empty()) {
            EXPECT_EQ(seen, c.expected);
        } else {
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.back(), 30);
            for (size_t k = 1; k < seen.size(); ++k) EXPECT_LT(seen[k - 1], seen[k]);
        }
        // After the end nothing new arrives and the source was closed by the
        // capture thread.
        EXPECT_FALSE(grabber.waitForFrame(100));
        grabber.pollFrame();
        EXPECT_FALSE(grabber.hasNewFrame());
        std::lock_guard<std::mutex> lock(script->mutex);
        EXPECT_TRUE(script->closed);
        EXPECT_NE(script->closerThread, std::this_thread::get_id());
    }
}

// A live camera that delivers frame 1, then fails `lostReads` reads (the
// device was pulled out), then delivers frame 2 on every read once reopened.
// Its device node is a file the test creates and removes, as udev would.
class FlakyCamera : public FrameSource {
public:
    struct Record {
        std::mutex mutex;
        int opens = 0;
        int closes = 0;
        std::string node;
    };
    FlakyCamera(std::shared_ptr<Record> record, int lostReads) : record(std::move(record)), lostReads(lostReads) {}

    bool open(int, int) override {
        std::lock_guard<std::mutex> lock(record->mutex);
        ++record->opens;
        return true;
    }
    bool read(cv::Mat& frame) override {
        ++reads;
        if (reads > 1 && reads <= 1 + lostReads) return false;
        frame = flatFrame(320, 240, reads == 1 ? 1 : 2, 100, 200);
        if (reads > 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
    }
    void close() override {
        std::lock_guard<std::mutex> lock(record->mutex);
        ++record->closes;
    }
    std::string deviceNode() const override { return record->node; }

private:
    std::shared_ptr<Record> record;
    int lostReads;
    int reads = 0;
};

TEST(GrabberDelivery, LostLiveCameraIsReopenedAndDeliversAgain) {
    struct Case {
        const char* name;
        int lostReads;
    } cases[] = {
        {"back at the first reopen", 1},
        {"gone for three tries", 3},
    };
    char nodeTemplate[] = "/tmp/camduel-video-XXXXXX";
    const int nodeFd = mkstemp(nodeTemplate);
    ASSERT_GE(nodeFd, 0);
    ::close(nodeFd);
    const std::string node = nodeTemplate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = std::make_shared<FlakyCamera::Record>();
        record->node = node;
        VideoGrabber grabber;
        grabber.setFrameSource(std::make_unique<FlakyCamera>(record, c.lostReads));
        grabber.setLockstep(true);
        ASSERT_TRUE(grabber.openCamera(320, 240, false));
        ASSERT_TRUE(grabber.waitForFrame(5000));
        grabber.pollFrame();
        EXPECT_EQ(frameNumber(grabber), 1);

        ASSERT_TRUE(grabber.waitForFrame(10000)) << "no frame after the camera came back";
        grabber.pollFrame();
        ASSERT_TRUE(grabber.hasNewFrame());
        EXPECT_EQ(frameNumber(grabber), 2);
        EXPECT_FALSE(grabber.sourceFinished());
        std::lock_guard<std::mutex> lock(record->mutex);
        EXPECT_EQ(record->opens, 1 + c.lostReads) << "one reopen per failed read";
        EXPECT_EQ(record->closes, c.lostReads);
    }
    // A camera that never comes back keeps being retried until the grabber
    // closes, which must not hang; while its device node is gone it is not
    // even opened.
    auto record = std::make_shared<FlakyCamera::Record>();
    record->node = node;
    {
        VideoGrabber grabber;
        grabber.setFrameSource(std::make_unique<FlakyCamera>(record, 1000000));
        ASSERT_TRUE(grabber.openCamera(320, 240, false));
        ASSERT_TRUE(grabber.waitForFrame(5000));
        grabber.pollFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        int opensWithNode = 0;
        {
            std::lock_guard<std::mutex> lock(record->mutex);
            opensWithNode = record->opens;
        }
        EXPECT_GE(opensWithNode, 2) << "retried while the node exists";
        std::remove(node.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        {
            std::lock_guard<std::mutex> lock(record->mutex);
            opensWithNode = record->opens;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        {
            std::lock_guard<std::mutex> lock(record->mutex);
            EXPECT_EQ(record->opens, opensWithNode) << "no reopening while the node is gone";
            EXPECT_GT(record->closes, 0);
        }
        grabber.close();
        EXPECT_FALSE(grabber.isOpen());
    }
}

TEST(GrabberOpen, FailureLogsTwoLinesAndNeverDeliversAFrame) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<FrameSource>()> makeSource;  // null: the default camera
    };
    const Case cases[] = {
        {"default camera, none attached", nullptr},
        {"source that cannot be opened",
         [] {
             Script s = makeScript(numberedFrames(3));
             s->openSucceeds = false;
             return std::unique_ptr<FrameSource>(new ScriptedSource(s));
         }},
        {"video file that does not exist",
         [] {
             return std::unique_ptr<FrameSource>(
                 new FileSource("/nonexistent/camduel/none.avi", FileSource::Pacing::AsFastAsAsked));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.makeSource && access("/dev/video0", F_OK) == 0) {
            std::printf("skipping '%s': this machine has /dev/video0\n", c.name);
            continue;
        }
        VideoGrabber grabber;
        if (c.makeSource) grabber.setFrameSource(c.makeSource());
        testing::internal::CaptureStdout();
        const bool opened = grabber.openCamera(320, 240, true);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(opened);
        EXPECT_EQ(out,
                  "ERROR: error allocating a video device\n"
                  "ERROR: please check your camera with AMCAP or other software\n");
        EXPECT_FALSE(grabber.isOpen());
        EXPECT_FALSE(grabber.waitForFrame(50));
        EXPECT_TRUE(grabber.sourceFinished());
        grabber.pollFrame();
        EXPECT_FALSE(grabber.hasNewFrame());
        EXPECT_EQ(grabber.getFramePixels(), nullptr);
        EXPECT_EQ(grabber.getTextureId(), 0u);
    }
}

TEST(GrabberLifetime, DestructionStopsTheCaptureThreadAndClosesTheSource) {
    struct Case {
        const char* name;
        bool lockstep;
        SourceScript::AfterLast afterLast;
    };
    const Case cases[] = {
        {"endless live source", false, SourceScript::AfterLast::Repeat},
        {"lockstep, frame left unpolled", true, SourceScript::AfterLast::Repeat},
        {"source already ended", false, SourceScript::AfterLast::End},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script = makeScript(numberedFrames(3), c.afterLast);
        {
            VideoGrabber grabber;
            grabber.setFrameSource(std::make_unique<ScriptedSource>(script));
            grabber.setLockstep(c.lockstep);
            ASSERT_TRUE(grabber.openCamera(320, 240, false));
            ASSERT_TRUE(script->waitForReads(c.lockstep ? 1 : 4));
            grabber.pollFrame();
        }  // a hang here is the fault (ctest's timeout reports it)
        std::lock_guard<std::mutex> lock(script->mutex);
        EXPECT_TRUE(script->closed);
        EXPECT_NE(script->closerThread, std::this_thread::get_id());
    }
}

// A stand-in camera settings program on PATH: it records its arguments and
// stays alive until the test lets it go, so a started settings window is
// visible as a child process.
class SettingsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/camduel-settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        binDir = dir + "/bin";
        ASSERT_EQ(mkdir(binDir.c_str(), 0755), 0);
        const std::string program = binDir + "/qv4l2";
        {
            std::ofstream f(program);
            f << "#!/bin/sh\n"
              // Written aside and renamed into place, so a record that
              // exists is always complete.
              << "echo \"$@\" > '" << dir << "/partial.'$$\n"
              << "mv '" << dir << "/partial.'$$ '" << dir
              << "/args.'$$\n"
              // Also gives up when its record is cleared or after 30 s, so a
              // failed run never leaves one behind.
              << "n=0\n"
              << "while [ ! -e '" << dir << "/release' ] && [ -e '" << dir << "/args.'$$ ] && [ $n -lt 1500 ]; do\n"
              << "  sleep 0.02; n=$((n + 1))\n"
              << "done\n";
        }
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";
    }

    void TearDown() override {
        releaseWindows();
        setenv("PATH", savedPath.c_str(), 1);
        std::filesystem::remove_all(dir);
    }

    // Without the stand-in, PATH names only a folder that holds no programs,
    // so a settings program installed on this machine cannot be picked up
    // either.
    void usePath(bool withProgram) {
        const std::string p = withProgram ? binDir + ":/usr/bin:/bin" : dir;
        setenv("PATH", p.c_str(), 1);
    }

    void releaseWindows() { std::ofstream(dir + "/release") << ""; }

    void clearRecords() {
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("args.", 0) == 0 || name == "release") std::filesystem::remove(e.path());
        }
    }

    std::vector<std::string> recordedArgs() {
        std::vector<std::string> args;
        DIR* d = opendir(dir.c_str());
        if (d == nullptr) return args;
        while (dirent* e = readdir(d)) {
            if (std::string(e->d_name).rfind("args.", 0) != 0) continue;
            std::ifstream f(dir + "/" + e->d_name);
            std::string line;
            std::getline(f, line);
            args.push_back(line);
        }
        closedir(d);
        return args;
    }

    // Children of this process, running or zombie, from /proc.
    static int childProcesses() {
        int count = 0;
        const pid_t self = getpid();
        DIR* d = opendir("/proc");
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
            std::ifstream f(std::string("/proc/") + e->d_name + "/stat");
            std::string stat;
            std::getline(f, stat);
            const size_t close = stat.rfind(')');
            if (close == std::string::npos) continue;
            char state = 0;
            int ppid = 0;
            if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == self) ++count;
        }
        closedir(d);
        return count;
    }

    template <typename Pred>
    static bool waitUntil(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    std::string dir, binDir, savedPath;
};

TEST_F(SettingsWindow, StartsOnlyForAnOpenLiveCameraWithoutWaiting) {
    struct Case {
        const char* name;
        std::string node;  // empty: not a live camera
        bool open;
        bool programOnPath;
        int presses;
        int expectedWindows;
    };
    const Case cases[] = {
        {"camera closed", "/dev/video7", false, true, 1, 0},
        {"file replay, not a camera", "", true, true, 1, 0},
        {"no settings program installed", "/dev/video7", true, false, 1, 0},
        {"live camera, one press", "/dev/video7", true, true, 1, 1},
        {"live camera, two presses", "/dev/video7", true, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearRecords();
        usePath(c.programOnPath);
        Script script = makeScript(numberedFrames(1), SourceScript::AfterLast::Repeat);
        script->node = c.node;
        VideoGrabber grabber;
        grabber.setFrameSource(std::make_unique<ScriptedSource>(script));
        if (c.open) {
            ASSERT_TRUE(grabber.openCamera(320, 240, false));
        }

        for (int k = 0; k < c.presses; ++k) grabber.openSettingsWindow();
        // Each call came back while its window is still open.
        EXPECT_EQ(childProcesses(), c.expectedWindows);
        if (c.expectedWindows > 0) {
            ASSERT_TRUE(waitUntil([&] { return static_cast<int>(recordedArgs().size()) == c.expectedWindows; }));
            for (const std::string& a : recordedArgs()) EXPECT_EQ(a, "-d " + c.node);
        }
        // Ended windows are reaped by the grabber: no zombies stay behind.
        releaseWindows();
        EXPECT_TRUE(waitUntil([] { return childProcesses() == 0; })) << childProcesses() << " children left";
    }
}

TEST_F(SettingsWindow, OpenWindowsCloseWithTheGrabber) {
    clearRecords();
    usePath(true);
    Script script = makeScript(numberedFrames(1), SourceScript::AfterLast::Repeat);
    script->node = "/dev/video7";
    {
        VideoGrabber grabber;
        grabber.setFrameSource(std::make_unique<ScriptedSource>(script));
        ASSERT_TRUE(grabber.openCamera(320, 240, false));
        grabber.openSettingsWindow();
        grabber.openSettingsWindow();
        ASSERT_TRUE(waitUntil([&] { return recordedArgs().size() == 2u; }));
        EXPECT_EQ(childProcesses(), 2);
    }
    // The windows were never released: the grabber ended and reaped them.
    EXPECT_EQ(childProcesses(), 0);
}

}  // namespace

// What the grabber tells of its source: the device node, the size the source
// delivers before resampling, the rate the source reports, and the rate
// measured from the frames' arrivals.
TEST(GrabberFacts, DeviceNativeSizeAndFrameRates) {
    struct Case {
        const char* name;
        std::string node;
        int width, height;
        double reported;
    } cases[] = {
        {"live camera larger than the game's frames, rate reported", "/dev/video7", 640, 480, 25.0},
        {"recording of the game's size, no rate reported", "", 320, 240, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto script = makeScript(numberedFrames(3, c.width, c.height), SourceScript::AfterLast::Repeat);
        script->node = c.node;
        script->reportedFramesPerSecond = c.reported;
        script->repeatInterval = std::chrono::milliseconds(10);  // about 100 frames a second
        VideoGrabber grabber;
        grabber.setFrameSource(std::make_unique<ScriptedSource>(script));
        const VideoGrabber::SourceFacts before = grabber.sourceFacts();
        EXPECT_EQ(before.nativeWidth, 0);
        EXPECT_EQ(before.measuredFramesPerSecond, 0.0);
        ASSERT_TRUE(grabber.openCamera(320, 240, false));
        // Well over a second of frames, so one whole second was measured.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < until) {
            grabber.pollFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const VideoGrabber::SourceFacts facts = grabber.sourceFacts();
        EXPECT_EQ(facts.deviceNode, c.node);
        EXPECT_EQ(facts.nativeWidth, c.width);
        EXPECT_EQ(facts.nativeHeight, c.height);
        EXPECT_EQ(facts.reportedFramesPerSecond, c.reported);
        // Sleeps only ever run long, so the rate is at most the nominal 100;
        // a loaded machine (ThreadSanitizer beside other builds gave 4.4)
        // may cut it to a few frames, but a second was measured, so not to 0.
        EXPECT_GT(facts.measuredFramesPerSecond, 0.0);
        EXPECT_LE(facts.measuredFramesPerSecond, 101.0);
        EXPECT_EQ(grabber.getWidth(), 320) << "the game's frames keep their size";
    }
}
