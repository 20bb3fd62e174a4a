// The desktop game around the core: start-up with parts missing, passes
// without a new camera frame, and what reaches the console.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include "GameFixture.h"
#include "frame/DrawState.h"

using namespace camduel::frame;
using namespace camduel::platform;
using namespace camduel::vision;
using namespace camduel;

namespace {

std::string pressAndCapture(DuelApp& app, const std::string& keys) {
    testing::internal::CaptureStdout();
    for (char key : keys) app.keyPressed(static_cast<unsigned char>(key));
    return testing::internal::GetCapturedStdout();
}

}  // namespace

// setup gives every value its start whatever memory the object was built in.
TEST(StartupTest, SetupStartsFromZeroInDirtyMemory) {
    alignas(DuelApp) unsigned char storage[sizeof(DuelApp)];
    std::memset(storage, 0xAB, sizeof storage);
    DuelApp* app = new (storage) DuelApp();
    // Whatever construction left, setup must reset what it owns.
    for (int i = 0; i < 6; ++i) {
        app->redAdj[i] = 35.0f;
        app->bluAdj[i] = -10.0f;
    }
    app->shotCountdown = 7;
    app->redHit = app->blueHit = true;
    app->grabber.setFrameSource(std::make_unique<AbsentCamera>());
    testing::internal::CaptureStdout();
    app->setup();
    testing::internal::GetCapturedStdout();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(app->redAdj[i], 0.0f);
        EXPECT_EQ(app->bluAdj[i], 0.0f);
    }
    EXPECT_EQ(app->shotCountdown, 0);
    EXPECT_FALSE(app->redHit);
    EXPECT_FALSE(app->blueHit);
    for (const Point* p : {&app->redAim, &app->blueAim, &app->redShot, &app->blueShot}) {
        EXPECT_EQ(p->x, 0.0f);
        EXPECT_EQ(p->y, 0.0f);
        EXPECT_EQ(p->z, 0.0f);
    }
    EXPECT_EQ(app->redGrayImg.getWidth(), 320.0f);
    EXPECT_EQ(app->blueGrayImg.getHeight(), 240.0f);
    EXPECT_EQ(app->maskColorImg.getWidth(), 320.0f);
    EXPECT_NE(app->redMaskPixels, nullptr);
    EXPECT_NE(app->blueMaskPixels, nullptr);
    app->~DuelApp();
}

TEST(StartupTest, NoCameraLogsTwoLinesAndNeverAims) {
    DuelApp app;
    app.grabber.setFrameSource(std::make_unique<AbsentCamera>());
    testing::internal::CaptureStdout();
    app.setup();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: error allocating a video device\n"
                       "ERROR: please check your camera with AMCAP or other software\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(app.grabber.isOpen());
    EXPECT_TRUE(app.cameraFailed) << "the window will say so";
    for (int pass = 0; pass < 5; ++pass) {
        app.update();
        EXPECT_FALSE(app.grabber.hasNewFrame());
    }
    EXPECT_EQ(app.redAim.x, 0.0f);
    EXPECT_EQ(app.blueAim.z, 0.0f);
    EXPECT_EQ(app.shotCountdown, 0);
    EXPECT_TRUE(app.redFinder.blobs.empty());
    EXPECT_EQ(pressAndCapture(app, "p"), "") << "no camera: the settings key is silent";
}

// A data folder holding only the two laser sounds: one error line for the
// explosion, the rest of start-up goes on.
TEST(StartupTest, MissingExplosionSoundLogsOneLine) {
    const std::string sourceData = std::string(CAMDUEL_SOURCE_DIR) + "/data/";
    char dirTemplate[] = "/tmp/camduel-startup-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    ASSERT_EQ(mkdir((dir + "/data").c_str(), 0755), 0);
    for (const char* name : {"laser1.wav", "laser2.wav"}) {
        std::ifstream in(sourceData + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::ofstream(dir + "/data/" + name, std::ios::binary) << in.rdbuf();
    }
    // Back to the previous working directory and rid of the folder however
    // the test ends.
    struct Restore {
        std::string previous, dir;
        ~Restore() {
            if (chdir(previous.c_str()) != 0) std::perror("chdir");
            std::system(("rm -rf '" + dir + "'").c_str());
        }
    };
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    const Restore restore{previous, dir};
    ASSERT_EQ(chdir(dir.c_str()), 0);

    auto queue = std::make_shared<QueuedCamera::Queue>();
    {
        DuelApp app;
        app.grabber.setFrameSource(std::make_unique<QueuedCamera>(queue));
        testing::internal::CaptureStdout();
        app.setup();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "ERROR: SoundPlayer: Could not load sound file data/explode.wav\n");
        EXPECT_TRUE(app.laser1Sound.isLoaded());
        EXPECT_TRUE(app.laser2Sound.isLoaded());
        EXPECT_FALSE(app.explodeSound.isLoaded());
        EXPECT_TRUE(app.grabber.isOpen());

        // Hits still set the flag, silently.
        SoundRecorder sounds;
        Blob blob;
        blob.centroid = {40, 40, 0};
        app.redFinder.blobs = {blob};
        app.testHits(app.redFinder, Point{45, 45, 1}, false);
        EXPECT_TRUE(app.redHit);
        EXPECT_TRUE(sounds.started.empty());
        queue->shutDown();
    }
}

using FrontEndTest = GameTest;

TEST_F(FrontEndTest, PassWithoutNewFrameChangesOnlyTheBackground) {
    Picture picture;
    picture.box(40, 40, 70, 90, kRed).box(120, 60, 60, 100, kBlue);
    deliver(picture);
    deliver(picture);

    const std::vector<unsigned char> redMask(app->redMaskPixels.get(), app->redMaskPixels.get() + DuelApp::maskBytes);
    const size_t redBlobs = app->redFinder.blobs.size(), blueBlobs = app->blueFinder.blobs.size();
    const Point redAim = app->redAim, blueAim = app->blueAim, redShot = app->redShot, blueShot = app->blueShot;
    const int countdown = app->shotCountdown;
    const bool redHit = app->redHit, blueHit = app->blueHit;
    const float firstPointX = app->redFinder.blobs.at(0).points.at(0).x;

    setBackgroundColor(1, 2, 3);
    for (int pass = 0; pass < 3; ++pass) {
        app->update();
        EXPECT_FALSE(app->grabber.hasNewFrame());
    }

    const BackgroundColor bg = getBackgroundColor();
    EXPECT_FLOAT_EQ(bg.r, 100.0f / 255.0f);
    EXPECT_FLOAT_EQ(bg.g, 100.0f / 255.0f);
    EXPECT_FLOAT_EQ(bg.b, 100.0f / 255.0f);
    EXPECT_EQ(std::memcmp(redMask.data(), app->redMaskPixels.get(), redMask.size()), 0);
    EXPECT_EQ(app->redFinder.blobs.size(), redBlobs);
    EXPECT_EQ(app->blueFinder.blobs.size(), blueBlobs);
    EXPECT_EQ(app->redFinder.blobs.at(0).points.at(0).x, firstPointX) << "outlines must not be smoothed again";
    EXPECT_EQ(std::memcmp(&app->redAim, &redAim, sizeof(Point)), 0);
    EXPECT_EQ(std::memcmp(&app->blueAim, &blueAim, sizeof(Point)), 0);
    EXPECT_EQ(std::memcmp(&app->redShot, &redShot, sizeof(Point)), 0);
    EXPECT_EQ(std::memcmp(&app->blueShot, &blueShot, sizeof(Point)), 0);
    EXPECT_EQ(app->shotCountdown, countdown);
    EXPECT_EQ(app->redHit, redHit);
    EXPECT_EQ(app->blueHit, blueHit);
}

TEST(KeysTest, PWithoutACameraDoesNothing) {
    DuelApp app;
    EXPECT_EQ(pressAndCapture(app, "p"), "");
}
