// Calibration keys and their console lines; start-up with parts missing.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include "GameFixture.h"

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

// The changed offset is recognised by its address, so the pointer must point into this app's own
// arrays. With the default null pointer no element matches, and all twelve offsets must be zero.
void expectAllOffsetsZeroExcept(const DuelApp& app, const float* changed = nullptr, float value = 0) {
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(app.redAdj[i], &app.redAdj[i] == changed ? value : 0.0f) << "redAdj[" << i << "]";
        EXPECT_EQ(app.bluAdj[i], &app.bluAdj[i] == changed ? value : 0.0f) << "bluAdj[" << i << "]";
    }
}

}  // namespace

TEST(KeysTest, EachAdjustKeyMovesOneOffsetAndPrintsIt) {
    // The position in the string gives the offset: 0 to 5 are red, 6 to 11 blue. At k = 8 the keys
    // are d and c, the index is 8 % 6 = 2, and they raise and lower bluAdj[2].
    const char* raise = "123456asdfgh";
    const char* lower = "qwertyzxcvbn";
    for (int k = 0; k < 12; ++k) {
        const bool red = k < 6;
        const int index = k % 6;
        const std::string label = std::string(red ? "redAdj[" : "bluAdj[") + std::to_string(index) + "]: ";
        for (bool up : {true, false}) {
            SCOPED_TRACE(label + (up ? " raise" : " lower"));
            // A new app starts each direction from zero, so a single press must print exactly 5 or
            // -5.
            DuelApp app;
            const char key = up ? raise[k] : lower[k];
            EXPECT_EQ(pressAndCapture(app, std::string(1, key)), label + (up ? "5\n" : "-5\n"));
            // The console line alone would not reveal a key that also moves a second offset, so
            // the other eleven are checked too.
            expectAllOffsetsZeroExcept(app, red ? &app.redAdj[index] : &app.bluAdj[index], up ? 5.0f : -5.0f);
        }
    }
}

TEST(KeysTest, ConsoleLines) {
    struct Case {
        const char* name;
        std::string keys;
        std::string output;
    } cases[] = {
        {"raise once", "1", "redAdj[0]: 5\n"},
        {"raise then lower prints 0, not -0", "1q", "redAdj[0]: 5\nredAdj[0]: 0\n"},
        {"lower past zero", "1qqq", "redAdj[0]: 5\nredAdj[0]: 0\nredAdj[0]: -5\nredAdj[0]: -10\n"},
        {"lower from zero and back", "nh", "bluAdj[5]: -5\nbluAdj[5]: 0\n"},
        {"print all at start",
         "[",
         "redAdj[0]: 0\tbluAdj[0]: 0\nredAdj[1]: 0\tbluAdj[1]: 0\nredAdj[2]: 0\tbluAdj[2]: 0\n"
         "redAdj[3]: 0\tbluAdj[3]: 0\nredAdj[4]: 0\tbluAdj[4]: 0\nredAdj[5]: 0\tbluAdj[5]: 0\n"},
        {"print all after changes",
         "4444zz[",
         "redAdj[3]: 5\nredAdj[3]: 10\nredAdj[3]: 15\nredAdj[3]: 20\nbluAdj[0]: -5\nbluAdj[0]: -10\n"
         "redAdj[0]: 0\tbluAdj[0]: -10\nredAdj[1]: 0\tbluAdj[1]: 0\nredAdj[2]: 0\tbluAdj[2]: 0\n"
         "redAdj[3]: 20\tbluAdj[3]: 0\nredAdj[4]: 0\tbluAdj[4]: 0\nredAdj[5]: 0\tbluAdj[5]: 0\n"},
        {"upper-case letters do nothing", "QWERTYASDFGHZXCVBNP", ""},
        {"0 and 7 to 9 do nothing", "0789", ""},
        {"other keys do nothing", "]-=/ \x1b", ""},
        {"p without a camera does nothing", "p", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Offsets live in the app, so a new one per row lets each expected output start from zero.
        DuelApp app;
        EXPECT_EQ(pressAndCapture(app, c.keys), c.output);
    }
    // Special keys arrive as 256 + code; none of them does anything.
    DuelApp app;
    testing::internal::CaptureStdout();
    // The low byte of 256 + '1' is the code of '1' itself. A handler that narrowed the key to a
    // char would wrongly raise redAdj[0], and this loop would catch it.
    for (int key : {257, 356, 256 + '1', 256 + 'q', 256 + '['}) app.keyPressed(key);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    expectAllOffsetsZeroExcept(app);
}

TEST(KeysTest, ThirtySevenPressesMakeTheRedRuleImpossible) {
    DuelApp app;
    // Each press adds 5, so 37 give 185 and lift the red rule's lower limit from 70 to 255. No
    // byte is above 255, whereas 36 presses would leave a limit of 250 and still let 251 to 255
    // through.
    pressAndCapture(app, std::string(37, '4'));
    EXPECT_EQ(app.redAdj[3], 185.0f);
}

// setup gives every value its start whatever memory the object was built in.
TEST(StartupTest, SetupStartsFromZeroInDirtyMemory) {
    alignas(DuelApp) unsigned char storage[sizeof(DuelApp)];
    // Filling the storage first means that a member nobody initialises reads as garbage and not as
    // a lucky zero.
    std::memset(storage, 0xAB, sizeof storage);
    DuelApp* app = new (storage) DuelApp();
    // Whatever construction left, setup must reset what it owns.
    for (int i = 0; i < 6; ++i) {
        // Construction may already have zeroed these, so they are made non-zero again to prove
        // that setup does the reset.
        app->redAdj[i] = 35.0f;
        app->bluAdj[i] = -10.0f;
    }
    app->shotCountdown = 7;
    app->redHit = app->blueHit = true;
    // Has to come before setup, which opens whatever source the grabber holds.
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
    // The images and mask buffers must exist at camera size once setup returns, even though the
    // camera failed to open.
    EXPECT_EQ(app->redGrayImg.getWidth(), 320.0f);
    EXPECT_EQ(app->blueGrayImg.getHeight(), 240.0f);
    EXPECT_EQ(app->maskColorImg.getWidth(), 320.0f);
    EXPECT_NE(app->redMaskPixels, nullptr);
    EXPECT_NE(app->blueMaskPixels, nullptr);
    // The object was built in a local array, so nothing else will run its destructor.
    app->~DuelApp();
}

TEST(StartupTest, NoCameraLogsTwoLinesAndNeverAims) {
    DuelApp app;
    app.grabber.setFrameSource(std::make_unique<AbsentCamera>());
    testing::internal::CaptureStdout();
    app.setup();
    const std::string out = testing::internal::GetCapturedStdout();
    // Other start-up output is tolerated, but the two error lines must follow each other directly.
    EXPECT_NE(out.find("ERROR: error allocating a video device\n"
                       "ERROR: please check your camera with AMCAP or other software\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(app.grabber.isOpen());
    EXPECT_TRUE(app.cameraFailed) << "the window will say so";
    // Running several passes shows that update copes with a closed grabber and that the aims,
    // countdown and blobs keep their start values.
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
    // mkdtemp writes the final name into this array, which is why it is copied into dir only
    // afterwards.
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
            // Leaving the folder comes first, so that later tests do not run from a directory that
            // has been deleted.
            if (chdir(previous.c_str()) != 0) std::perror("chdir");
            std::system(("rm -rf '" + dir + "'").c_str());
        }
    };
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // Being a local object, the guard also runs when a later ASSERT returns early from the test.
    const Restore restore{previous, dir};
    ASSERT_EQ(chdir(dir.c_str()), 0);

    auto queue = std::make_shared<QueuedCamera::Queue>();
    {
        DuelApp app;
        app.grabber.setFrameSource(std::make_unique<QueuedCamera>(queue));
        testing::internal::CaptureStdout();
        app.setup();
        const std::string out = testing::internal::GetCapturedStdout();
        // Equality, not a search: the lasers and the camera must start without printing anything.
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
        // The shot is about 7 pixels from the blob's centroid, the square root of 25 + 25, so it
        // counts as a hit on red.
        app.testHits(app.redFinder, Point{45, 45, 1}, false);
        EXPECT_TRUE(app.redHit);
        // The recorder hears of sounds that really start. The explosion was never loaded, so the
        // hit must leave the list empty.
        EXPECT_TRUE(sounds.started.empty());
        // Wakes a read still waiting for a frame, which has to return before the app can be torn
        // down at the closing brace.
        queue->shutDown();
    }
}
