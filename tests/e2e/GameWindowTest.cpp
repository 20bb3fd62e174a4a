// The real camduel program on a real X display, with no camera attached.

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <fstream>

#include "Process.h"
#include "ProcessWindow.h"
#include "camduel/DuelApp.h"
#include "tests/lib/EyedropperClicks.h"

namespace {

// The game's own 1024x768 window, once it is mapped.
std::string findWindow(Process& game) { return windowOf(game); }

// Whether the picture is what the game shows without a camera once its
// start-up is done: its grey background, (100, 100, 100), and the white of
// the one-line notice, nothing else, and some of each.
bool noCameraPictureShown(const cv::Mat& picture) {
    cv::Mat grey, white;
    cv::inRange(picture, cv::Scalar(100, 100, 100), cv::Scalar(100, 100, 100), grey);
    cv::inRange(picture, cv::Scalar(255, 255, 255), cv::Scalar(255, 255, 255), white);
    const int greyCount = cv::countNonZero(grey), whiteCount = cv::countNonZero(white);
    return greyCount > 0 && whiteCount > 0 && greyCount + whiteCount == picture.cols * picture.rows;
}

// Waits until the window has the size ("WxH"); true when it does.
bool waitForSize(const std::string& id, const std::string& size) {
    return waitUntil([&] { return runCommand({XWIN_BIN, "size", id}).first == size; }, hangLimit);
}

// The game without a camera: the background grey (100, 100, 100) everywhere
// but one line of white 8x13 text, the notice, whose top row is `textTop`
// and whose middle is `centreX` (in window pixels). Each character of the
// notice is one 8-pixel cell: the spaces are empty cells, every other
// character inks its cell, so the line shows the notice's words and nothing
// else.
void expectNoCameraPicture(const cv::Mat& picture, int centreX, int textTop) {
    const std::string notice = camduel::DuelApp::noCameraNotice;
    const int left = centreX - static_cast<int>(notice.size()) * 8 / 2;
    const cv::Rect line(left, textTop, static_cast<int>(notice.size()) * 8, 13);
    ASSERT_TRUE((line & cv::Rect(0, 0, picture.cols, picture.rows)) == line) << "the line lies in the window";

    cv::Mat grey, white;
    cv::inRange(picture, cv::Scalar(100, 100, 100), cv::Scalar(100, 100, 100), grey);
    cv::inRange(picture, cv::Scalar(255, 255, 255), cv::Scalar(255, 255, 255), white);
    EXPECT_EQ(cv::countNonZero(grey) + cv::countNonZero(white), picture.cols * picture.rows)
        << "only the background grey and the text's white";
    EXPECT_EQ(cv::countNonZero(white) - cv::countNonZero(white(line)), 0) << "no text outside the one line";
    for (size_t i = 0; i < notice.size(); ++i) {
        const int ink = cv::countNonZero(white(cv::Rect(left + 8 * static_cast<int>(i), textTop, 8, 13)));
        if (notice[i] == ' ') {
            EXPECT_EQ(ink, 0) << "character " << i << " is a space";
        } else {
            EXPECT_GT(ink, 0) << "character " << i << " '" << notice[i] << "' shows";
        }
    }
}

// The notice's line at 1024x768: centred, its 13-pixel glyphs ending 12
// pixels above the bottom edge after the 2 pixels of line spacing.
constexpr int noticeCentreX = 512;
constexpr int noticeTop = 768 - 12 - 15;

}  // namespace

// The notice tells the player who sees no console what went wrong and where
// to look: the variable that chooses a camera and the manual.
TEST(GameWindowTest, NoCameraNoticeNamesTheVariableAndTheManual) {
    const std::string notice = camduel::DuelApp::noCameraNotice;
    EXPECT_NE(notice.find("CAMDUEL_CAMERA"), std::string::npos) << notice;
    EXPECT_NE(notice.find("man camduel"), std::string::npos) << notice;
    EXPECT_LE(notice.size() * 8, 1024u - 2 * 64) << "one short line, well inside the window";
}

// Both ways out of the game end it with status 0, after a window that shows
// the game's grey background with the one-line notice and two console lines
// about the camera.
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
        const cv::Mat picture = awaitWindowPicture(id, out.path, noCameraPictureShown);
        ASSERT_EQ(picture.cols, 1024);
        ASSERT_EQ(picture.rows, 768);
        expectNoCameraPicture(picture, noticeCentreX, noticeTop);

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
// camera (grey window with the notice) until Escape ends it with status 0.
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
        const cv::Mat picture = awaitWindowPicture(id, out.path, noCameraPictureShown);
        ASSERT_EQ(picture.size(), cv::Size(1024, 768));
        expectNoCameraPicture(picture, noticeCentreX, noticeTop);
        ASSERT_EQ(runCommand({"xdotool", "key", "--window", id, "Escape"}).second, 0);
        ASSERT_TRUE(game.wait(hangLimit)) << "the game did not end";
        EXPECT_EQ(game.exitStatus, 0);
        EXPECT_EQ(game.out(),
                  "ERROR: error allocating a video device\n"
                  "ERROR: please check your camera with AMCAP or other software\n"
                  "ERROR: CAMDUEL_CAMERA='" +
                      value + "' names no camera that opens (see v4l2-ctl --list-devices)\n");
        EXPECT_EQ(game.err(), "") << "nothing from the capture library";
    }
}

// CAMDUEL_OFFSETS gives the offsets the game starts with, as '[' prints them;
// a value against the rule is named in one line on standard error and the
// game starts at zeros; an empty value counts as not set.
TEST(GameWindowTest, StartOffsetsFromTheEnvironment) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    const std::string zeros = camduel::fixtures::allOffsetsZeroLines;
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
        const std::string id = findWindow(game);
        ASSERT_FALSE(id.empty()) << "no 1024x768 window appeared\n" << game.out() << game.err();
        ASSERT_EQ(runCommand({"xdotool", "key", "--window", id, "bracketleft"}).second, 0);
        waitUntil([&] { return game.out().find("redAdj[5]") != std::string::npos || !game.running(); }, hangLimit);
        ASSERT_EQ(runCommand({"xdotool", "key", "--window", id, "Escape"}).second, 0);
        ASSERT_TRUE(game.wait(hangLimit)) << "the game did not end";
        EXPECT_EQ(game.exitStatus, 0);
        const std::string cameraNamed =
            c.camera.empty()
                ? ""
                : "ERROR: CAMDUEL_CAMERA='" + c.camera + "' names no camera that opens (see v4l2-ctl --list-devices)\n";
        EXPECT_EQ(game.out(),
                  "ERROR: error allocating a video device\n"
                  "ERROR: please check your camera with AMCAP or other software\n" +
                      cameraNamed + c.printed);
        EXPECT_EQ(game.err(), c.err);
    }
}

// The window is the desktop entry's: WM_CLASS is camduel (name and class),
// which the entry names as its StartupWMClass; the title stays empty.
TEST(GameWindowTest, WindowBelongsToItsDesktopEntry) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    TempDir out;
    Process game({CAMDUEL_BIN}, CAMDUEL_SOURCE_DIR, out.path, {{"SDL_AUDIODRIVER", "dummy"}});
    const std::string id = findWindow(game);
    ASSERT_FALSE(id.empty()) << "no 1024x768 window appeared\n" << game.out() << game.err();
    EXPECT_EQ(runCommand({XWIN_BIN, "class", id}), std::make_pair(std::string("camduel camduel"), 0));
    EXPECT_EQ(runCommand({XWIN_BIN, "title", id}).first, "");

    std::ifstream entry(std::string(CAMDUEL_SOURCE_DIR) + "/dist/camduel.desktop");
    ASSERT_TRUE(entry.good());
    std::vector<std::string> classLines;
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind("StartupWMClass=", 0) == 0) classLines.push_back(line);
    }
    EXPECT_EQ(classLines, std::vector<std::string>{"StartupWMClass=camduel"});
    ASSERT_EQ(runCommand({"xdotool", "key", "--window", id, "Escape"}).second, 0);
    ASSERT_TRUE(game.wait(hangLimit)) << "the game did not end";
}

// F11 makes the window cover the screen (1280x1024 here, no window manager)
// with the picture scaled to 1280x960 between bars; F11 again brings back the
// 1024x768 window and its picture pixel for pixel.
TEST(GameWindowTest, F11TogglesFullScreenWithThePictureScaled) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    TempDir out;
    Process game({CAMDUEL_BIN}, CAMDUEL_SOURCE_DIR, out.path, {{"SDL_AUDIODRIVER", "dummy"}});
    const std::string id = findWindow(game);
    ASSERT_FALSE(id.empty()) << "no 1024x768 window appeared\n" << game.out() << game.err();
    ASSERT_EQ(runCommand({XWIN_BIN, "move", id, "0", "0"}).second, 0);
    const cv::Mat before = awaitWindowPicture(id, out.path, noCameraPictureShown);
    ASSERT_EQ(before.size(), cv::Size(1024, 768));

    ASSERT_EQ(runCommand({"xdotool", "key", "--window", id, "F11"}).second, 0);
    ASSERT_TRUE(waitForSize(id, "1280x1024")) << runCommand({XWIN_BIN, "size", id}).first;
    const cv::Mat full = awaitWindowPicture(id, out.path, [](const cv::Mat& p) {
        return p.cols == 1280 && p.rows == 1024 && noCameraPictureShown(p);
    });
    ASSERT_EQ(full.size(), cv::Size(1280, 1024));
    // Picture pixel y maps to 32 + 1.25 y: the baseline (picture row 751)
    // lands at 970.75, 20 rows lower than 741 + 10 at 1024x768 would put it
    // unscaled, so the glyphs' top row is 961; the middle is 1.25 * 512.
    expectNoCameraPicture(full, 640, 961);

    ASSERT_EQ(runCommand({"xdotool", "key", "--window", id, "F11"}).second, 0);
    ASSERT_TRUE(waitForSize(id, "1024x768")) << runCommand({XWIN_BIN, "size", id}).first;
    ASSERT_EQ(runCommand({XWIN_BIN, "move", id, "0", "0"}).second, 0);
    const cv::Mat after = awaitWindowPicture(id, out.path, [](const cv::Mat& p) {
        return p.cols == 1024 && p.rows == 768 && noCameraPictureShown(p);
    });
    ASSERT_EQ(after.size(), cv::Size(1024, 768));
    cv::Mat difference;
    cv::absdiff(before, after, difference);
    EXPECT_EQ(cv::countNonZero(difference.reshape(1)), 0) << "the same picture as before";

    ASSERT_EQ(runCommand({"xdotool", "key", "--window", id, "Escape"}).second, 0);
    ASSERT_TRUE(game.wait(hangLimit)) << "the game did not end";
    EXPECT_EQ(game.exitStatus, 0);
}

// A --match value that is not a whole number of at least 1 is refused as
// camduel-replay refuses a bad option: status 2, the problem and a pointer
// to --help on standard error, before any window; --help names the option.
TEST(GameCommandLineTest, BadMatchValuesAreRefusedWithoutADisplay) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string problem;
    };
    const Case cases[] = {
        {"no value", {"--match"}, "--match needs a value"},
        {"zero", {"--match", "0"}, "--match needs a whole number of at least 1"},
        {"negative", {"--match", "-1"}, "--match needs a whole number of at least 1"},
        {"with a sign", {"--match", "+3"}, "--match needs a whole number of at least 1"},
        {"a fraction", {"--match", "2.5"}, "--match needs a whole number of at least 1"},
        {"not a number", {"--match", "five"}, "--match needs a whole number of at least 1"},
        {"a good one, then a bad one", {"--match", "3", "--match", "0"}, "--match needs a whole number of at least 1"},
        {"before --help", {"--match", "x", "--help"}, "--match needs a whole number of at least 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        std::vector<std::string> argv = {"env", "-u", "DISPLAY", CAMDUEL_BIN};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        Process game(argv, CAMDUEL_SOURCE_DIR, out.path, {{"SDL_AUDIODRIVER", "dummy"}});
        ASSERT_TRUE(game.wait(hangLimit)) << "did not end";
        EXPECT_EQ(game.exitStatus, 2);
        EXPECT_EQ(game.err(), "camduel: " + c.problem + "\nTry 'camduel --help'.\n");
        EXPECT_EQ(game.out(), "");
    }
    auto [help, status] = runCommand({"env", "-u", "DISPLAY", CAMDUEL_BIN, "--match", "3", "--help"});
    EXPECT_EQ(status, 0) << "a good --match before --help";
    for (const char* words : {"--match N", "rematch"}) EXPECT_NE(help.find(words), std::string::npos) << words;
}

// --help and --version answer on standard output with status 0 and never
// open a window, so they work with no display at all.
TEST(GameCommandLineTest, HelpAndVersionNeedNoDisplay) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> expectedWords;  // empty: the version line
    };
    const Case cases[] = {
        {"help",
         {"--help"},
         {"Usage: camduel", "Tab", "F11", "Escape", "CAMDUEL_CAMERA", "CAMDUEL_OFFSETS", "man camduel"}},
        {"version", {"--version"}, {}},
        {"the first of the two counts, after other arguments", {"-iconic", "--version", "--help"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        std::vector<std::string> argv = {"env", "-u", "DISPLAY", CAMDUEL_BIN};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        Process game(argv, CAMDUEL_SOURCE_DIR, out.path, {{"SDL_AUDIODRIVER", "dummy"}});
        ASSERT_TRUE(game.wait(hangLimit)) << "did not end";
        EXPECT_EQ(game.exitStatus, 0) << game.err();
        EXPECT_EQ(game.err(), "");
        if (c.expectedWords.empty()) {
            EXPECT_EQ(game.out(), std::string("camduel ") + CAMDUEL_VERSION + "\n");
        } else {
            for (const std::string& word : c.expectedWords)
                EXPECT_NE(game.out().find(word), std::string::npos) << word << " in:\n" << game.out();
        }
    }
}
