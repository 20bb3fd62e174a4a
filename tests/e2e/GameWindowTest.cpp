// The real camduel program on a real X display, with no camera attached.

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "Process.h"

namespace {

bool haveDisplay() { return std::getenv("DISPLAY") != nullptr && *std::getenv("DISPLAY") != '\0'; }

std::string findWindow() {
    auto [id, status] = runCommand({XWIN_BIN, "find", "1024", "768", "15000"});
    return status == 0 ? id : std::string();
}

cv::Mat grabWindow(const std::string& id, const std::string& dir) {
    const std::string file = dir + "/window.ppm";
    if (runCommand({XWIN_BIN, "grab", id, file}).second != 0) return cv::Mat();
    cv::Mat bgr = cv::imread(file, cv::IMREAD_COLOR);
    return bgr;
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
        const std::string id = findWindow();
        ASSERT_FALSE(id.empty()) << "no 1024x768 window appeared\n" << game.out() << game.err();

        auto [title, titleStatus] = runCommand({XWIN_BIN, "title", id});
        EXPECT_EQ(title, "");
        EXPECT_EQ(runCommand({XWIN_BIN, "size", id}).first, "1024x768");

        ASSERT_EQ(runCommand({XWIN_BIN, "move", id, "0", "0"}).second, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const cv::Mat picture = grabWindow(id, out.path);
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
        ASSERT_TRUE(game.wait(std::chrono::seconds(15))) << "the game did not end";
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
        ASSERT_FALSE(findWindow().empty()) << game.out() << game.err();
        ASSERT_EQ(kill(game.pid, c.signal), 0);
        ASSERT_TRUE(game.wait(std::chrono::seconds(10))) << "the game ignored the signal";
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
        const std::string id = findWindow();
        ASSERT_FALSE(id.empty()) << "no 1024x768 window appeared\n" << game.out() << game.err();
        ASSERT_EQ(runCommand({XWIN_BIN, "move", id, "0", "0"}).second, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const cv::Mat picture = grabWindow(id, out.path);
        ASSERT_EQ(picture.size(), cv::Size(1024, 768));
        cv::Mat notGrey;
        cv::inRange(picture, cv::Scalar(100, 100, 100), cv::Scalar(100, 100, 100), notGrey);
        EXPECT_EQ(cv::countNonZero(notGrey), 1024 * 768) << "the game's grey background, no camera picture";
        ASSERT_EQ(runCommand({"xdotool", "key", "--window", id, "Escape"}).second, 0);
        ASSERT_TRUE(game.wait(std::chrono::seconds(15))) << "the game did not end";
        EXPECT_EQ(game.exitStatus, 0);
        EXPECT_EQ(game.out(), "ERROR: error allocating a video device\n"
                              "ERROR: please check your camera with AMCAP or other software\n"
                              "ERROR: CAMDUEL_CAMERA='" + value +
                                  "' names no camera that opens (see v4l2-ctl --list-devices)\n");
        EXPECT_EQ(game.err(), "") << "nothing from the capture library";
    }
}

// CAMDUEL_OFFSETS gives the offsets the game starts with, as '[' prints them;
// a value against the rule is named in one line on standard error and the
// game starts at zeros; an empty value counts as not set.
TEST(GameWindowTest, StartOffsetsFromTheEnvironment) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    const std::string zeros =
        "redAdj[0]: 0\tbluAdj[0]: 0\nredAdj[1]: 0\tbluAdj[1]: 0\nredAdj[2]: 0\tbluAdj[2]: 0\n"
        "redAdj[3]: 0\tbluAdj[3]: 0\nredAdj[4]: 0\tbluAdj[4]: 0\nredAdj[5]: 0\tbluAdj[5]: 0\n";
    struct Case {
        const char* name;
        const char* value;
        std::string printed;  // what '[' prints
        std::string err;
        std::string camera = "";  // CAMDUEL_CAMERA
    } cases[] = {
        {"offsets", "5,0,-5,10,0,1000:-30,0,0,0,0,-1000",
         "redAdj[0]: 5\tbluAdj[0]: -30\nredAdj[1]: 0\tbluAdj[1]: 0\nredAdj[2]: -5\tbluAdj[2]: 0\n"
         "redAdj[3]: 10\tbluAdj[3]: 0\nredAdj[4]: 0\tbluAdj[4]: 0\nredAdj[5]: 1000\tbluAdj[5]: -1000\n",
         ""},
        {"past the limit", "1005,0,0,0,0,0:0,0,0,0,0,0", zeros,
         "camduel: CAMDUEL_OFFSETS='1005,0,0,0,0,0:0,0,0,0,0,0' ignored, the offsets start at 0: 1005 is out of range: "
         "each offset is a multiple of 5 from -1000 to 1000, in the form R0,R1,R2,R3,R4,R5:B0,B1,B2,B3,B4,B5\n"},
        {"empty", "", zeros, ""},
        {"offsets with a chosen camera", "0,0,0,0,0,0:0,0,0,0,0,-5",
         "redAdj[0]: 0\tbluAdj[0]: 0\nredAdj[1]: 0\tbluAdj[1]: 0\nredAdj[2]: 0\tbluAdj[2]: 0\n"
         "redAdj[3]: 0\tbluAdj[3]: 0\nredAdj[4]: 0\tbluAdj[4]: 0\nredAdj[5]: 0\tbluAdj[5]: -5\n",
         "", "garbage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        Process game({CAMDUEL_BIN}, CAMDUEL_SOURCE_DIR, out.path,
                     {{"SDL_AUDIODRIVER", "dummy"}, {"CAMDUEL_OFFSETS", c.value}, {"CAMDUEL_CAMERA", c.camera}});
        const std::string id = findWindow();
        ASSERT_FALSE(id.empty()) << "no 1024x768 window appeared\n" << game.out() << game.err();
        ASSERT_EQ(runCommand({"xdotool", "key", "--window", id, "bracketleft"}).second, 0);
        for (int i = 0; i < 100 && game.out().find("redAdj[5]") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(runCommand({"xdotool", "key", "--window", id, "Escape"}).second, 0);
        ASSERT_TRUE(game.wait(std::chrono::seconds(15))) << "the game did not end";
        EXPECT_EQ(game.exitStatus, 0);
        const std::string cameraNamed =
            c.camera.empty() ? ""
                             : "ERROR: CAMDUEL_CAMERA='" + c.camera +
                                   "' names no camera that opens (see v4l2-ctl --list-devices)\n";
        EXPECT_EQ(game.out(), "ERROR: error allocating a video device\n"
                              "ERROR: please check your camera with AMCAP or other software\n" +
                                  cameraNamed + c.printed);
        EXPECT_EQ(game.err(), c.err);
    }
}
