// Calibration keys and their console lines; the settings key's request.

#include <string>

#include "tests/core/GameFixture.h"

namespace {

// Sends keys to a game and checks both results of a press: the console text, compared to the last
// tab and line end, and the twelve offsets in redAdj and bluAdj. Most checks start from a new
// game, since offsets add up from press to press. The helper here looks at all the offsets, so a
// key that also moved a second one would be caught.
void expectAllOffsetsZeroExcept(const DuelGame& app, const float* changed = nullptr, float value = 0) {
    for (int i = 0; i < 6; ++i) {
        // The changed offset is recognised by its address, not its value, so it must point into
        // this same game; null matches none and all twelve must be 0.
        EXPECT_EQ(app.redAdj[i], &app.redAdj[i] == changed ? value : 0.0f) << "redAdj[" << i << "]";
        EXPECT_EQ(app.bluAdj[i], &app.bluAdj[i] == changed ? value : 0.0f) << "bluAdj[" << i << "]";
    }
}

}  // namespace

TEST(KeysTest, EachAdjustKeyMovesOneOffsetAndPrintsIt) {
    // Keys pair up by position: the first six are red's, the rest blue's. For k = 8 the keys are d
    // and c, and 8 % 6 gives bluAdj[2].
    const char* raise = "123456asdfgh";
    const char* lower = "qwertyzxcvbn";
    for (int k = 0; k < 12; ++k) {
        const bool red = k < 6;
        const int index = k % 6;
        const std::string label = std::string(red ? "redAdj[" : "bluAdj[") + std::to_string(index) + "]: ";
        for (bool up : {true, false}) {
            SCOPED_TRACE(label + (up ? " raise" : " lower"));
            // A new game for each direction, so one press always leaves exactly 5 or -5.
            DuelGame app;
            const char key = up ? raise[k] : lower[k];
            EXPECT_EQ(pressKeys(app, std::string(1, key)), label + (up ? "5\n" : "-5\n"));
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
        {"print all at start", "[",
         "redAdj[0]: 0\tbluAdj[0]: 0\nredAdj[1]: 0\tbluAdj[1]: 0\nredAdj[2]: 0\tbluAdj[2]: 0\n"
         "redAdj[3]: 0\tbluAdj[3]: 0\nredAdj[4]: 0\tbluAdj[4]: 0\nredAdj[5]: 0\tbluAdj[5]: 0\n"},
        {"print all after changes", "4444zz[",
         "redAdj[3]: 5\nredAdj[3]: 10\nredAdj[3]: 15\nredAdj[3]: 20\nbluAdj[0]: -5\nbluAdj[0]: -10\n"
         "redAdj[0]: 0\tbluAdj[0]: -10\nredAdj[1]: 0\tbluAdj[1]: 0\nredAdj[2]: 0\tbluAdj[2]: 0\n"
         "redAdj[3]: 20\tbluAdj[3]: 0\nredAdj[4]: 0\tbluAdj[4]: 0\nredAdj[5]: 0\tbluAdj[5]: 0\n"},
        {"upper-case letters do nothing", "QWERTYASDFGHZXCVBNP", ""},
        {"0 and 7 to 9 do nothing", "0789", ""},
        {"other keys do nothing", "]-=/ \x1b", ""},
        {"p writes nothing", "p", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame app;
        EXPECT_EQ(pressKeys(app, c.keys), c.output);
    }
    // Special keys arrive as 256 + code; none of them does anything (F11, 256
    // + 11, is the front end's).
    DuelGame app;
    // One game takes all these keys, so an effect of any of them is still visible in the checks
    // after the loop. 256 + '1' is 305, which a handler keeping just the low byte would take for
    // the key 1.
    std::string written;
    for (int key : {257, 256 + 11, 356, 256 + '1', 256 + 'q', 256 + '[', 256 + 'p', 256 + '\t'}) {
        const InputResult result = app.keyPressed(key);
        written += consoleText(result);
        EXPECT_FALSE(result.openCameraSettings) << key;
    }
    EXPECT_EQ(written, "");
    EXPECT_FALSE(app.calibrating);
    expectAllOffsetsZeroExcept(app);
}

// Only "p" asks for the camera's settings, and only that: what the front
// end does with the request is its own business.
TEST(KeysTest, OnlyPAsksForTheCameraSettings) {
    // Covers the plain codes and the special ones from 256 up, so 256 + 'p' must not ask either.
    for (int key = 0; key < 512; ++key) {
        DuelGame app;
        const InputResult result = app.keyPressed(key);
        EXPECT_EQ(result.openCameraSettings, key == 'p') << key;
        if (key == 'p') {
            EXPECT_TRUE(result.consoleLines.empty());
            expectAllOffsetsZeroExcept(app);
        }
    }
}

TEST(KeysTest, ThirtySevenPressesMakeTheRedRuleImpossible) {
    DuelGame app;
    // Key 4 raises redAdj[3] by 5 a press, and nothing caps it on the way: 37 * 5 = 185. Small
    // whole numbers are exact in a float, so the comparison can be exact.
    pressKeys(app, std::string(37, '4'));
    EXPECT_EQ(app.redAdj[3], 185.0f);
}
