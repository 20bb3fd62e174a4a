// The real camduel program on a real X display, with no camera attached.

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "Process.h"
#include "ProcessWindow.h"

namespace {

bool haveDisplay() { return std::getenv("DISPLAY") != nullptr && *std::getenv("DISPLAY") != '\0'; }

// The game's own 1024x768 window, once it is mapped.
std::string findWindow(Process& game) { return windowOf(game); }

// Whether the picture is the game's grey background, (100, 100, 100), all
// over: what the game shows without a camera once its start-up is done.
bool onlyBackground(const cv::Mat& picture) {
    cv::Mat grey;
    cv::inRange(picture, cv::Scalar(100, 100, 100), cv::Scalar(100, 100, 100), grey);
    return cv::countNonZero(grey) == 1024 * 768;
}

}  // namespace

// Both ways out of the game end it with status 0, after a window that shows
// only the game's grey background and two console lines about the camera.
TEST(GameWindowTest, NoCameraGreyWindowThenExit) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;  // the game reads none of them
        std::vector<std::string> ending;     // command that ends the game; "ID" is the window
    } cases[] = {
        {"Escape key", {}, {"xdotool", "key", "--window", "ID", "Escape"}},
        {"window-manager close request", {}, {XWIN_BIN, "close", "ID"}},
        {"GLUT options on the command line have no effect",
         {"-geometry", "200x150+5+5", "-display", ":99", "-iconic"},
         {"xdotool", "key", "--window", "ID", "Escape"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        std::vector<std::string> argv = {CAMDUEL_BIN};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        Process game(argv, CAMDUEL_SOURCE_DIR, out.path, {{"SDL_AUDIODRIVER", "dummy"}});
        const std::string id = findWindow(game);
        ASSERT_FALSE(id.empty()) << "no 1024x768 window appeared\n" << game.out() << game.err();

        auto [title, titleStatus] = runCommand({XWIN_BIN, "title", id});
        EXPECT_EQ(title, "");
        EXPECT_EQ(runCommand({XWIN_BIN, "size", id}).first, "1024x768");

        ASSERT_EQ(runCommand({XWIN_BIN, "move", id, "0", "0"}).second, 0);
        const cv::Mat picture = awaitWindowPicture(id, out.path, onlyBackground);
        ASSERT_EQ(picture.cols, 1024);
        ASSERT_EQ(picture.rows, 768);
        cv::Mat notGrey;
        cv::inRange(picture, cv::Scalar(100, 100, 100), cv::Scalar(100, 100, 100), notGrey);
        EXPECT_EQ(cv::countNonZero(notGrey), 1024 * 768) << "every pixel is the background (100, 100, 100)";

        std::vector<std::string> ending = c.ending;
        for (std::string& arg : ending) {
            if (arg == "ID") arg = id;
        }
        ASSERT_EQ(runCommand(ending).second, 0);
        ASSERT_TRUE(game.wait(hangLimit)) << "the game did not end";
        EXPECT_EQ(game.exitStatus, 0);
        EXPECT_NE(game.out().find("ERROR: error allocating a video device\n"
                                  "ERROR: please check your camera with AMCAP or other software\n"),
                  std::string::npos)
            << game.out();
    }
}

// Ctrl+C in the terminal, or a kill, ends the game as it ends any program:
// the sound library must not swallow those signals.
TEST(GameWindowTest, InterruptAndTerminateEndTheGame) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    struct Case {
        const char* name;
        int signal;
    } cases[] = {
        {"interrupt (Ctrl+C)", SIGINT},
        {"terminate", SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        Process game({CAMDUEL_BIN}, CAMDUEL_SOURCE_DIR, out.path, {{"SDL_AUDIODRIVER", "dummy"}});
        // The window is up, so the sound system was started by setup.
        ASSERT_FALSE(findWindow(game).empty()) << game.out() << game.err();
        ASSERT_EQ(kill(game.pid, c.signal), 0);
        ASSERT_TRUE(game.wait(hangLimit)) << "the game ignored the signal";
        EXPECT_EQ(game.termSignal, c.signal);
    }
}

// A camera chosen through CAMDUEL_CAMERA that does not open: the two camera
// error lines, one line naming the value, and the game runs on without a
// camera (grey window) until Escape ends it with status 0.
TEST(GameWindowTest, UnusableChosenCameraIsNamedAndTheGameRunsWithout) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    for (const std::string value : {"/dev/nonexistent", "garbage"}) {
        SCOPED_TRACE(value);
        TempDir out;
        Process game({CAMDUEL_BIN}, CAMDUEL_SOURCE_DIR, out.path,
                     {{"SDL_AUDIODRIVER", "dummy"}, {"CAMDUEL_CAMERA", value}});
        const std::string id = findWindow(game);
        ASSERT_FALSE(id.empty()) << "no 1024x768 window appeared\n" << game.out() << game.err();
        ASSERT_EQ(runCommand({XWIN_BIN, "move", id, "0", "0"}).second, 0);
        const cv::Mat picture = awaitWindowPicture(id, out.path, onlyBackground);
        ASSERT_EQ(picture.size(), cv::Size(1024, 768));
        cv::Mat notGrey;
        cv::inRange(picture, cv::Scalar(100, 100, 100), cv::Scalar(100, 100, 100), notGrey);
        EXPECT_EQ(cv::countNonZero(notGrey), 1024 * 768) << "the game's grey background, no camera picture";
        ASSERT_EQ(runCommand({"xdotool", "key", "--window", id, "Escape"}).second, 0);
        ASSERT_TRUE(game.wait(hangLimit)) << "the game did not end";
        EXPECT_EQ(game.exitStatus, 0);
        EXPECT_EQ(game.out(), "ERROR: error allocating a video device\n"
                              "ERROR: please check your camera with AMCAP or other software\n"
                              "ERROR: CAMDUEL_CAMERA='" + value +
                                  "' names no camera that opens (see v4l2-ctl --list-devices)\n");
        EXPECT_EQ(game.err(), "") << "nothing from the capture library";
    }
}
