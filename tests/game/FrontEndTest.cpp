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
#include "framework/DrawState.h"
#include "tests/lib/GameTestAccess.h"

using namespace camduel::framework;
using namespace camduel::platform;
using namespace camduel;
using camduel::core::Blob;
using camduel::core::GameTestAccess;
using camduel::core::Player;
using camduel::core::PlayerId;
using camduel::core::Point;

namespace {

std::string pressAndCapture(DuelApp& app, const std::string& keys) {
    testing::internal::CaptureStdout();
    for (char key : keys) app.keyPressed(static_cast<unsigned char>(key));
    return testing::internal::GetCapturedStdout();
}

}  // namespace

// setup gives every value its start whatever memory the object was built in.
TEST(StartupTest, SetupStartsFromZeroInDirtyMemory) {
    // Raw bytes carry no alignment of their own, so alignas is needed before an object may be
    // built in them.
    alignas(DuelApp) unsigned char storage[sizeof(DuelApp)];
    // The pattern is non-zero in every byte, so a member that neither construction nor setup
    // writes would show up as a wrong value in the checks below.
    std::memset(storage, 0xAB, sizeof storage);
    DuelApp* app = new (storage) DuelApp();
    // Whatever construction left, setup must reset what it owns.
    core::DuelGame& game = app->game;
    Player& red = GameTestAccess::red(game);
    Player& blue = GameTestAccess::blue(game);
    // Offsets, countdown, flags, shot and blobs are set to values that differ from their start, so
    // the test does not depend on what the constructor happens to clear.
    GameTestAccess::offsets(red).fill(35.0f);
    GameTestAccess::offsets(blue).fill(-10.0f);
    GameTestAccess::shotCountdown(game) = 7;
    GameTestAccess::hit(red) = GameTestAccess::hit(blue) = true;
    GameTestAccess::calibrating(game) = true;
    GameTestAccess::shot(red) = Point{1, 2, 3};
    GameTestAccess::blobs(blue).resize(2);
    // The absent camera makes the outcome the same on machines with and without a webcam. It has
    // to be in place before setup opens the grabber.
    app->grabber.setFrameSource(std::make_unique<AbsentCamera>());
    testing::internal::CaptureStdout();
    app->setup();
    // The camera error lines are thrown away here; NoCameraLogsTwoLinesAndNeverAims checks them.
    testing::internal::GetCapturedStdout();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(game.red().offsets()[i], 0.0f);
        EXPECT_EQ(game.blue().offsets()[i], 0.0f);
    }
    EXPECT_EQ(game.shotCountdown(), 0);
    EXPECT_FALSE(game.red().hit());
    EXPECT_FALSE(game.blue().hit());
    EXPECT_FALSE(game.calibrating());
    EXPECT_TRUE(game.blue().blobs().empty());
    for (const Point* p : {&game.red().aim(), &game.blue().aim(), &game.red().shot(), &game.blue().shot()}) {
        EXPECT_EQ(p->x, 0.0f);
        EXPECT_EQ(p->y, 0.0f);
        EXPECT_EQ(p->z, 0.0f);
    }
    // A mask holds one byte per pixel, 320 * 240 = 76800, while the last frame holds three,
    // 230400. Both have their full size after setup although no frame has arrived.
    EXPECT_EQ(game.red().mask().size(), 320u * 240u);
    EXPECT_EQ(game.blue().mask().size(), 320u * 240u);
    EXPECT_EQ(game.lastFrame().size(), 320u * 240u * 3u);
    // Placement new has no matching delete, so the destructor must be called by hand, while the
    // storage is still in scope.
    app->~DuelApp();
}

TEST(StartupTest, NoCameraLogsTwoLinesAndNeverAims) {
    DuelApp app;
    app.grabber.setFrameSource(std::make_unique<AbsentCamera>());
    testing::internal::CaptureStdout();
    app.setup();
    const std::string out = testing::internal::GetCapturedStdout();
    // A search instead of an equality check lets setup print other lines too, but the two error
    // lines must appear together and in this order.
    EXPECT_NE(out.find("ERROR: error allocating a video device\n"
                       "ERROR: please check your camera with AMCAP or other software\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(app.grabber.isOpen());
    EXPECT_TRUE(app.cameraFailed) << "the window will say so";
    // Updates must keep working without a camera: no pass may report a new frame, and the step
    // count stays at 0, so the game logic never ran.
    for (int pass = 0; pass < 5; ++pass) {
        app.update();
        EXPECT_FALSE(app.grabber.hasNewFrame());
    }
    EXPECT_EQ(app.game.red().aim().x, 0.0f);
    EXPECT_EQ(app.game.blue().aim().z, 0.0f);
    EXPECT_EQ(app.game.shotCountdown(), 0);
    EXPECT_EQ(app.game.framesStepped(), 0);
    EXPECT_TRUE(app.game.red().blobs().empty());
    EXPECT_EQ(pressAndCapture(app, "p"), "") << "no camera: the settings key is silent";
}

// A data folder holding only the two laser sounds: one error line for the
// explosion, the rest of start-up goes on.
TEST(StartupTest, MissingExplosionSoundLogsOneLine) {
    const std::string sourceData = std::string(CAMDUEL_SOURCE_DIR) + "/data/";
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a string literal.
    char dirTemplate[] = "/tmp/camduel-startup-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    ASSERT_EQ(mkdir((dir + "/data").c_str(), 0755), 0);
    for (const char* name : {"laser1.wav", "laser2.wav"}) {
        std::ifstream in(sourceData + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        // Streaming the buffer copies the whole file, and the temporary stream closes at the end
        // of the statement, so the copy is complete before setup reads it.
        std::ofstream(dir + "/data/" + name, std::ios::binary) << in.rdbuf();
    }
    // Back to the previous working directory and rid of the folder however
    // the test ends.
    struct Restore {
        std::string previous, dir;
        ~Restore() {
            // The directory is changed back before the folder is removed, so the process is not
            // left standing in a deleted directory when later tests run.
            if (chdir(previous.c_str()) != 0) std::perror("chdir");
            std::system(("rm -rf '" + dir + "'").c_str());
        }
    };
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The guard is built before chdir, so a failing chdir also cleans up. The app lives in an
    // inner block and is gone before the guard runs.
    const Restore restore{previous, dir};
    ASSERT_EQ(chdir(dir.c_str()), 0);

    auto queue = std::make_shared<QueuedCamera::Queue>();
    {
        DuelApp app;
        app.grabber.setFrameSource(std::make_unique<QueuedCamera>(queue));
        testing::internal::CaptureStdout();
        app.setup();
        const std::string out = testing::internal::GetCapturedStdout();
        // The whole output is compared, so the two sounds that load and the camera that opens must
        // print nothing. The relative path in the message shows that sounds are looked up from the
        // working directory.
        EXPECT_EQ(out, "ERROR: SoundPlayer: Could not load sound file data/explode.wav\n");
        EXPECT_TRUE(app.laser1Sound.isLoaded());
        EXPECT_TRUE(app.laser2Sound.isLoaded());
        EXPECT_FALSE(app.explodeSound.isLoaded());
        EXPECT_TRUE(app.grabber.isOpen());

        // Hits still set the flag, silently; the lasers still sound.
        SoundRecorder sounds;
        Blob blob;
        // The centroid lies about 7 pixels from the shot at (45, 45), the square root of 25 + 25,
        // which is close enough to count as a hit.
        blob.centroid = {40, 40, 0};
        GameTestAccess::blobs(GameTestAccess::red(app.game)) = {blob};
        GameTestAccess::shot(GameTestAccess::blue(app.game)) = Point{45, 45, 1};
        core::StepSounds started;
        // The player passed is the one who shot: blue's shot is tested against red's blobs, and
        // red ends up hit.
        app.game.testHits(PlayerId::blue, started);
        EXPECT_TRUE(app.game.red().hit());
        // The step still reports the explosion, because the core does not know that its file
        // failed to load. The missing sound is dropped later, in playSounds.
        ASSERT_EQ(started.size(), 1);
        started.add(core::Sound::redLaser);
        app.playSounds(started);
        // The list held the explosion and then the red laser. The recorder sees just laser1.wav,
        // so an unloaded sound neither starts nor stops the ones after it.
        EXPECT_EQ(sounds.started, std::vector<std::string>{"laser1.wav"});
        // A read waiting on the empty queue returns only once the queue is shut, so this has to
        // happen before the app is destroyed at the end of the block.
        queue->shutDown();
    }
}

using FrontEndTest = GameTest;

TEST_F(FrontEndTest, PassWithoutNewFrameChangesOnlyTheBackground) {
    Picture picture;
    picture.box(40, 40, 70, 90, kRed).box(120, 60, 60, 100, kBlue);
    deliver(picture);
    deliver(picture);

    const core::DuelGame& game = app->game;
    // These are copies, while game is a reference to the live object, so the later comparisons set
    // old values against current ones.
    const std::vector<std::uint8_t> redMask = game.red().mask();
    const size_t redBlobs = game.red().blobs().size(), blueBlobs = game.blue().blobs().size();
    const Point redAim = game.red().aim(), blueAim = game.blue().aim();
    const Point redShot = game.red().shot(), blueShot = game.blue().shot();
    const int countdown = game.shotCountdown();
    const bool redHit = game.red().hit(), blueHit = game.blue().hit();
    // Smoothing moves outline points, so one point's x is enough to reveal a second smoothing.
    // at() throws if the picture gave no blob, which fails the test instead of reading out of
    // bounds.
    const float firstPointX = game.red().blobs().at(0).points.at(0).x;

    // An unusual colour is set first, so finding 100 in each channel afterwards proves that update
    // wrote the background itself.
    setBackgroundColor(1, 2, 3);
    for (int pass = 0; pass < 3; ++pass) {
        app->update();
        EXPECT_FALSE(app->grabber.hasNewFrame());
    }

    const BackgroundColor bg = getBackgroundColor();
    EXPECT_FLOAT_EQ(bg.r, 100.0f / 255.0f);
    EXPECT_FLOAT_EQ(bg.g, 100.0f / 255.0f);
    EXPECT_FLOAT_EQ(bg.b, 100.0f / 255.0f);
    // The two delivered pictures account for both steps; the three passes without a frame add
    // none.
    EXPECT_EQ(game.framesStepped(), 2);
    EXPECT_EQ(game.red().mask(), redMask);
    EXPECT_EQ(game.red().blobs().size(), redBlobs);
    EXPECT_EQ(game.blue().blobs().size(), blueBlobs);
    EXPECT_EQ(game.red().blobs().at(0).points.at(0).x, firstPointX) << "outlines must not be smoothed again";
    // Comparing bytes demands the identical value, down to the sign of a zero.
    EXPECT_EQ(std::memcmp(&game.red().aim(), &redAim, sizeof(Point)), 0);
    EXPECT_EQ(std::memcmp(&game.blue().aim(), &blueAim, sizeof(Point)), 0);
    EXPECT_EQ(std::memcmp(&game.red().shot(), &redShot, sizeof(Point)), 0);
    EXPECT_EQ(std::memcmp(&game.blue().shot(), &blueShot, sizeof(Point)), 0);
    EXPECT_EQ(game.shotCountdown(), countdown);
    EXPECT_EQ(game.red().hit(), redHit);
    EXPECT_EQ(game.blue().hit(), blueHit);
}

// The game's sounds are played in the order its step started them: blue
// re-arms on the tip of its wedge next to the red bar in the first frame, so
// its laser starts, then the explosion.
TEST_F(FrontEndTest, SoundsPlayInTheOrderTheStepStartedThem) {
    Picture picture;
    // The wedge's tip is at (130, 60) and the bar spans x 145 to 154. Where the bar ends, at y
    // 139, the wedge's right edge is near x 139, so the two shapes never touch and stay separate
    // objects.
    picture.polygon({{130, 60}, {150, 230}, {110, 230}}, kBlue).box(145, 10, 10, 130, kRed);
    SoundRecorder sounds;
    deliver(picture);
    EXPECT_EQ(sounds.started, (std::vector<std::string>{"laser2.wav", "explode.wav"}));
    EXPECT_TRUE(app->game.red().hit());
}

// The game's console lines reach standard output byte for byte, from keys
// and from clicks; "p" without a camera does nothing.
TEST(DesktopConsole, KeysWriteTheGamesLines) {
    struct Case {
        const char* name;
        // Keys are pressed one at a time in string order. Tab prints nothing itself, and the 0
        // after it sets all offsets back to zero and prints the six pairs.
        std::string keys;
        std::string output;
    } cases[] = {
        {"raise then lower prints 0, not -0", "1q", "redAdj[0]: 5\nredAdj[0]: 0\n"},
        {"print all after a change", "z[",
         "bluAdj[0]: -5\nredAdj[0]: 0\tbluAdj[0]: -5\nredAdj[1]: 0\tbluAdj[1]: 0\nredAdj[2]: 0\tbluAdj[2]: 0\n"
         "redAdj[3]: 0\tbluAdj[3]: 0\nredAdj[4]: 0\tbluAdj[4]: 0\nredAdj[5]: 0\tbluAdj[5]: 0\n"},
        {"p without a camera does nothing", "p", ""},
        {"Tab and the reset key with the view on", "5\t0",
         "redAdj[4]: 5\nredAdj[0]: 0\tbluAdj[0]: 0\nredAdj[1]: 0\tbluAdj[1]: 0\nredAdj[2]: 0\tbluAdj[2]: 0\n"
         "redAdj[3]: 0\tbluAdj[3]: 0\nredAdj[4]: 0\tbluAdj[4]: 0\nredAdj[5]: 0\tbluAdj[5]: 0\n"},
    };
    for (const Case& c : cases) {
        // A new app for each case keeps offsets from leaking into the next one. setup is not
        // called, so no camera is open when p is pressed.
        DuelApp app;
        EXPECT_EQ(pressAndCapture(app, c.keys), c.output) << c.name;
    }
}

using DesktopClicks = GameTest;

TEST_F(DesktopClicks, TheEyedropperWritesTheGamesLines) {
    Picture picture;
    // The box covers camera pixels 200 to 219 by 20 to 39, so the click lands well inside it, on a
    // colour that the red rule rejects by a little in all three channels.
    picture.fill({90, 140, 90}).box(200, 20, 20, 20, {60, 110, 12});
    deliver(picture);
    // Tab switches on the view in which a click picks a colour.
    app->keyPressed('\t');
    // The display pass after the frame builds the view's picture from it.
    core::DisplayFacts facts;
    facts.frameIsNew = app->grabber.hasNewFrame();
    app->game.scene(facts);
    testing::internal::CaptureStdout();
    app->mouseMoved(672, 96);
    // Window and camera positions differ by a factor of 3.2: 672 / 3.2 = 210 and 96 / 3.2 = 30.
    app->mousePressed(672, 96, 0);  // left button on camera pixel (210, 30)
    app->mousePressed(672, 96, 1);  // the middle button picks nothing
    // Each offset moves in steps of 5 until the strict limit admits the picked colour (60, 110,
    // 12). Green needs 105 + 10 = 115, as 110 is not below 110; blue needs 10 + 5 = 15; red needs
    // 70 - 15 = 55, as 60 is not above 60.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "redAdj[1]: 10\nredAdj[2]: 5\nredAdj[3]: -15\n");
    EXPECT_TRUE(app->game.hovering());
    app->mouseExited();
    EXPECT_FALSE(app->game.hovering());
}
