// The desktop's key and button table (apps/camduel/DesktopControls): each key
// and button does its action on the game with the console lines the desktop
// has always written for it; keys and buttons outside the table do nothing.

#include <array>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "camduel/DesktopControls.h"
#include "tests/lib/EyedropperClicks.h"
#include "tests/lib/GameTestAccess.h"

namespace {

using camduel::core::DuelGame;
using camduel::core::InputResult;
using camduel::core::Offsets;

// The lines of a result as the console shows them, each ended.
std::string consoleText(const InputResult& result) {
    std::string text;
    for (const std::string& line : result.consoleLines) text += line + "\n";
    return text;
}

// A game as the desktop starts it, with the keys given pressed in order.
DuelGame gameAfter(const std::vector<int>& keys) {
    DuelGame game;
    game.setPanelWords(desktopPanelWords());
    for (int key : keys) applyKey(game, key);
    return game;
}

// Red's shot hits blue's one blob: a point for red in a match.
void redHits(DuelGame& game) {
    using camduel::core::GameTestAccess;
    camduel::core::Player& red = GameTestAccess::red(game);
    camduel::core::Player& blue = GameTestAccess::blue(game);
    camduel::core::Blob blob;
    blob.centroid = {100, 100, 0};
    GameTestAccess::blobs(blue) = {blob};
    GameTestAccess::shotCountdown(game) = 0;
    GameTestAccess::aim(red) = {100, 100, 1};
    camduel::core::StepSounds sounds;
    game.advanceShot(camduel::core::PlayerId::red, sounds);
    game.testHits(camduel::core::PlayerId::red, sounds);
}

void expectOffsets(const DuelGame& game, const Offsets& red, const Offsets& blue) {
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(game.red().offsets()[k], red[k]) << "redAdj[" << k << "]";
        EXPECT_EQ(game.blue().offsets()[k], blue[k]) << "bluAdj[" << k << "]";
    }
}

// Each of the 24 adjust keys moves its one offset by 5 and writes it.
TEST(DesktopControls, AdjustKeysMoveTheirOffsetAndWriteIt) {
    struct Case {
        char key;
        bool red;
        int index;
        float value;
        const char* console;
    } cases[] = {
        {'1', true, 0, 5, "redAdj[0]: 5\n"},    {'2', true, 1, 5, "redAdj[1]: 5\n"},
        {'3', true, 2, 5, "redAdj[2]: 5\n"},    {'4', true, 3, 5, "redAdj[3]: 5\n"},
        {'5', true, 4, 5, "redAdj[4]: 5\n"},    {'6', true, 5, 5, "redAdj[5]: 5\n"},
        {'q', true, 0, -5, "redAdj[0]: -5\n"},  {'w', true, 1, -5, "redAdj[1]: -5\n"},
        {'e', true, 2, -5, "redAdj[2]: -5\n"},  {'r', true, 3, -5, "redAdj[3]: -5\n"},
        {'t', true, 4, -5, "redAdj[4]: -5\n"},  {'y', true, 5, -5, "redAdj[5]: -5\n"},
        {'a', false, 0, 5, "bluAdj[0]: 5\n"},   {'s', false, 1, 5, "bluAdj[1]: 5\n"},
        {'d', false, 2, 5, "bluAdj[2]: 5\n"},   {'f', false, 3, 5, "bluAdj[3]: 5\n"},
        {'g', false, 4, 5, "bluAdj[4]: 5\n"},   {'h', false, 5, 5, "bluAdj[5]: 5\n"},
        {'z', false, 0, -5, "bluAdj[0]: -5\n"}, {'x', false, 1, -5, "bluAdj[1]: -5\n"},
        {'c', false, 2, -5, "bluAdj[2]: -5\n"}, {'v', false, 3, -5, "bluAdj[3]: -5\n"},
        {'b', false, 4, -5, "bluAdj[4]: -5\n"}, {'n', false, 5, -5, "bluAdj[5]: -5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key ") + c.key);
        DuelGame game = gameAfter({});
        const InputResult result = applyKey(game, c.key);
        EXPECT_EQ(consoleText(result), c.console);
        EXPECT_FALSE(result.openCameraSettings);
        Offsets red{}, blue{};
        (c.red ? red : blue)[static_cast<size_t>(c.index)] = c.value;
        expectOffsets(game, red, blue);
        EXPECT_FALSE(game.calibrating());
    }
}

// The other keys of the table, and keys outside it, after the keys before
// them: what each writes, whether it asks for the camera's settings, and the
// game afterwards.
TEST(DesktopControls, OtherKeysAndKeysOutsideTheTable) {
    const std::string zeros = camduel::fixtures::allOffsetsZeroLines;
    struct Case {
        const char* name;
        std::vector<int> before;
        int key;
        std::string console;
        bool settingsAsked;
        bool calibrating;  // afterwards
        Offsets red, blue;
    } cases[] = {
        {"[ prints all twelve",
         {'1', 'x'},
         '[',
         "redAdj[0]: 5\tbluAdj[0]: 0\nredAdj[1]: 0\tbluAdj[1]: -5\nredAdj[2]: 0\tbluAdj[2]: 0\n"
         "redAdj[3]: 0\tbluAdj[3]: 0\nredAdj[4]: 0\tbluAdj[4]: 0\nredAdj[5]: 0\tbluAdj[5]: 0\n",
         false,
         false,
         {5, 0, 0, 0, 0, 0},
         {0, -5, 0, 0, 0, 0}},
        {"p asks for the camera's settings", {'1'}, 'p', "", true, false, {5, 0, 0, 0, 0, 0}, {}},
        {"Tab turns the view on", {}, '\t', "", false, true, {}, {}},
        {"Tab turns the view off", {'\t'}, '\t', "", false, false, {}, {}},
        {"0 with the view off does nothing", {'1', 'a'}, '0', "", false, false, {5, 0, 0, 0, 0, 0}, {5, 0, 0, 0, 0, 0}},
        {"0 with the view on resets all twelve", {'1', 'a', '\t'}, '0', zeros, false, true, {}, {}},
        {"u takes back the last adjust",
         {'1', '1', 'a'},
         'u',
         "redAdj[0]: 10\tbluAdj[0]: 0\n",
         false,
         false,
         {10, 0, 0, 0, 0, 0},
         {}},
        {"u twice takes back two",
         {'1', '1', 'a', 'u'},
         'u',
         "redAdj[0]: 5\tbluAdj[0]: 0\n",
         false,
         false,
         {5, 0, 0, 0, 0, 0},
         {}},
        {"u takes back a reset",
         {'1', 's', '\t', '0'},
         'u',
         "redAdj[0]: 5\tbluAdj[0]: 0\nredAdj[1]: 0\tbluAdj[1]: 5\n",
         false,
         true,
         {5, 0, 0, 0, 0, 0},
         {0, 5, 0, 0, 0, 0}},
        {"u with nothing to take back", {'1', 'u'}, 'u', "", false, false, {}, {}},
        {"u at start-up", {}, 'u', "", false, false, {}, {}},
        // Keys outside the table.
        {"U (letters in lower case only)", {'1'}, 'U', "", false, false, {5, 0, 0, 0, 0, 0}, {}},
        {"Q", {}, 'Q', "", false, false, {}, {}},
        {"7", {'\t'}, '7', "", false, true, {}, {}},
        {"Escape (the window's, not the game's)", {'a'}, 27, "", false, false, {}, {5, 0, 0, 0, 0, 0}},
        {"F1 (256 + 1)", {'a'}, 256 + 1, "", false, false, {}, {5, 0, 0, 0, 0, 0}},
        {"space", {}, ' ', "", false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame game = gameAfter(c.before);
        const InputResult result = applyKey(game, c.key);
        EXPECT_EQ(consoleText(result), c.console);
        EXPECT_EQ(result.openCameraSettings, c.settingsAsked);
        EXPECT_EQ(game.calibrating(), c.calibrating);
        expectOffsets(game, c.red, c.blue);
    }
}

// m starts a match again from 0 : 0, and only a match; M is no key of the
// table. The hint after a win names the key.
TEST(DesktopControls, MStartsARematchInAMatchOnly) {
    struct Case {
        const char* name;
        int hitsToWin;  // 0: no match
        int redHits;
        int key;
        int redScore;  // after the key
        bool decided;
    } cases[] = {
        {"m after a win", 2, 2, 'm', 0, false},
        {"m mid-match", 3, 1, 'm', 0, false},
        {"M does nothing", 2, 2, 'M', 2, true},
        {"m without a match", 0, 1, 'm', 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame game = gameAfter({});
        if (c.hitsToWin > 0) game.startMatch(c.hitsToWin);
        for (int i = 0; i < c.redHits; ++i) redHits(game);
        const InputResult result = applyKey(game, c.key);
        EXPECT_EQ(consoleText(result), "");
        EXPECT_FALSE(result.openCameraSettings);
        EXPECT_EQ(game.match().on, c.hitsToWin > 0);
        EXPECT_EQ(game.match().score(camduel::core::PlayerId::red), c.redScore);
        EXPECT_EQ(game.match().decided(), c.decided);
        expectOffsets(game, {}, {});
    }
    EXPECT_EQ(desktopPanelWords().rematchHint, "press m for a rematch");
}

// The eyedropper's picture (tests/lib/EyedropperClicks.h) as a camera frame:
// the left button picks for red, the right for blue, other buttons nothing.
TEST(DesktopControls, ButtonsPickForTheirPlayer) {
    Picture picture;
    picture.fill({90, 140, 90})
        .box(30, 50, 90, 60, kRed)
        .box(150, 30, 20, 20, kRed)
        .box(200, 100, 80, 70, kBlue)
        .box(200, 20, 20, 20, {60, 110, 12});
    const auto win = camduel::fixtures::windowPixelAt;
    struct Case {
        const char* name;
        int windowX, windowY;
        int button;
        std::string console;
        Offsets red, blue;
    } cases[] = {
        {"left on the patch",
         win(210),
         win(30),
         leftButton,
         "redAdj[1]: 10\nredAdj[2]: 5\nredAdj[3]: -15\n",
         {0, 10, 5, -15, 0, 0},
         {}},
        {"right on the blue box's corner",
         win(279),
         win(169),
         rightButton,
         "bluAdj[0]: 50\nbluAdj[1]: 10\n",
         {},
         {50, 10, 0, 0, 0, 0}},
        {"middle on the patch", win(210), win(30), 1, "", {}, {}},
        {"wheel on the patch", win(210), win(30), 3, "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame game = gameAfter({'\t'});
        const cv::Mat& rgb = picture.rgb;
        game.step(camduel::core::RgbView{rgb.data, rgb.cols, rgb.rows, static_cast<std::ptrdiff_t>(rgb.step)});
        camduel::core::DisplayFacts facts;
        facts.frameIsNew = true;
        game.scene(facts);  // the view shows the frame: a pick may take its pixels
        const InputResult result = applyButton(game, c.windowX, c.windowY, c.button);
        EXPECT_EQ(consoleText(result), c.console);
        EXPECT_FALSE(result.openCameraSettings);
        expectOffsets(game, c.red, c.blue);
    }
}

}  // namespace
