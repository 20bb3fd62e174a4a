// The offset actions and their console lines; the camera settings request.
// (Which key or button asks for which action is a front end's table, tested
// with it; the core knows the actions only.)

#include <string>

#include "tests/core/GameFixture.h"
#include "tests/lib/EyedropperClicks.h"

namespace {

// With the default arguments `changed` is -1, which matches no index, so all twelve offsets must
// be zero.
void expectAllOffsetsZeroExcept(const DuelGame& game, PlayerId changedPlayer = PlayerId::red, int changed = -1,
                                float value = 0) {
    for (PlayerId id : playerIds) {
        for (int i = 0; i < 6; ++i) {
            const bool moved = id == changedPlayer && i == changed;
            // Float comparison treats -0 and 0 as equal, so a wrong sign on zero would show only
            // in the printed lines, which ConsoleLines compares as text.
            EXPECT_EQ(game.player(id).offsets()[static_cast<size_t>(i)], moved ? value : 0.0f)
                << traitsOf(id).offsetsName << "[" << i << "]";
        }
    }
}

// Covers both players, all six offsets and both directions. The console text and the stored values
// are checked separately, since a line could name the right offset while another one moved.
TEST(ActionsTest, EachAdjustMovesOneOffsetAndPrintsIt) {
    for (PlayerId id : playerIds) {
        for (int index = 0; index < 6; ++index) {
            const std::string label = std::string(traitsOf(id).offsetsName) + "[" + std::to_string(index) + "]: ";
            for (bool up : {true, false}) {
                SCOPED_TRACE(label + (up ? " raise" : " lower"));
                // A new game for each direction, so the expected value is a single step from zero:
                // 5 or -5.
                DuelGame game;
                const Action action = up ? raiseOffset(id, index) : lowerOffset(id, index);
                EXPECT_EQ(run(game, {action}), label + (up ? "5\n" : "-5\n"));
                expectAllOffsetsZeroExcept(game, id, index, up ? 5.0f : -5.0f);
            }
        }
    }
}

// Each case runs its actions in order on a new game and compares the whole output, so a missing,
// extra or misplaced line fails. In "lower past zero" one raise and three lowers print 5, 0, -5
// and -10.
TEST(ActionsTest, ConsoleLines) {
    const std::string allZero = camduel::fixtures::allOffsetsZeroLines;
    struct Case {
        const char* name;
        Actions actions;
        std::string output;
    } cases[] = {
        {"raise once", {redUp(0)}, "redAdj[0]: 5\n"},
        {"raise then lower prints 0, not -0", {redUp(0), redDown(0)}, "redAdj[0]: 5\nredAdj[0]: 0\n"},
        {"lower past zero", join({{redUp(0)}, times(3, redDown(0))}),
         "redAdj[0]: 5\nredAdj[0]: 0\nredAdj[0]: -5\nredAdj[0]: -10\n"},
        {"lower from zero and back", {blueDown(5), blueUp(5)}, "bluAdj[5]: -5\nbluAdj[5]: 0\n"},
        {"print all at start", {printAll()}, allZero},
        {"print all after changes", join({times(4, redUp(3)), times(2, blueDown(0)), {printAll()}}),
         "redAdj[3]: 5\nredAdj[3]: 10\nredAdj[3]: 15\nredAdj[3]: 20\nbluAdj[0]: -5\nbluAdj[0]: -10\n"
         "redAdj[0]: 0\tbluAdj[0]: -10\nredAdj[1]: 0\tbluAdj[1]: 0\nredAdj[2]: 0\tbluAdj[2]: 0\n"
         "redAdj[3]: 20\tbluAdj[3]: 0\nredAdj[4]: 0\tbluAdj[4]: 0\nredAdj[5]: 0\tbluAdj[5]: 0\n"},
        {"offsets outside 0..5 do nothing",
         {raiseOffset(PlayerId::red, -1), raiseOffset(PlayerId::red, 6), lowerOffset(PlayerId::blue, 6),
          lowerOffset(PlayerId::blue, 1000)},
         ""},
        {"reset with the view off does nothing", {resetAll()}, ""},
        {"undo with nothing to undo does nothing", {undoLast()}, ""},
        {"the view and the camera settings write nothing", {toggleView(), toggleView(), cameraSettings()}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame game;
        EXPECT_EQ(run(game, c.actions), c.output);
    }
    // Empty output alone does not prove that an ignored action changed nothing, so the state is
    // checked too: no calibration view, nothing to undo and every offset still zero.
    DuelGame game;
    run(game, {raiseOffset(PlayerId::blue, -1), lowerOffset(PlayerId::red, 6), resetAll(), undoLast()});
    EXPECT_FALSE(game.calibrating());
    EXPECT_FALSE(game.canUndo());
    expectAllOffsetsZeroExcept(game);
}

// Only the camera settings action asks for the camera's settings, and only
// that: what the front end does with the request is its own business.
TEST(ActionsTest, OnlyTheSettingsActionAsksForTheCameraSettings) {
    const Action actions[] = {
        redUp(0),        blueDown(5), resetAll(), printAll(), undoLast(), toggleView(), pickAt(PlayerId::red, 100, 100),
        cameraSettings()};
    // A new game for each action keeps one action's effects from reaching the next; the trace
    // shows the kind as a number.
    for (const Action& action : actions) {
        SCOPED_TRACE(static_cast<int>(action.kind));
        DuelGame game;
        // apply() is called directly because the request is a field of its result, not part of the
        // console text.
        const InputResult result = apply(game, action);
        const bool settings = action.kind == Action::Kind::cameraSettings;
        // Checked in both directions: the flag must be set for the settings action and clear for
        // the others.
        EXPECT_EQ(result.openCameraSettings, settings);
        if (settings) {
            EXPECT_TRUE(result.consoleLines.empty());
            expectAllOffsetsZeroExcept(game);
            EXPECT_FALSE(game.calibrating());
        }
    }
}

// Looks at the stored offset only: 37 raises of 5 give 185, so no limit may stop the value on the
// way.
TEST(ActionsTest, ThirtySevenRaisesMakeTheRedRuleImpossible) {
    DuelGame game;
    run(game, times(37, redUp(3)));
    EXPECT_EQ(game.red().offsets()[3], 185.0f);
}

// Start-up offsets are the game's offsets from then on, and the adjust
// actions move on from them.
TEST(ActionsTest, StartUpOffsetsAreWhereTheActionsStart) {
    // One raise takes red's first offset from 5 to 10, and one lower takes blue's third from 20 to
    // 15. Comparing whole sets also shows that red's -10 stays as it was.
    DuelGame game;
    game.startWithOffsets(Offsets{5, 0, 0, -10, 0, 0}, Offsets{0, 0, 20, 0, 0, 0});
    EXPECT_EQ(run(game, {redUp(0), blueDown(2)}), "redAdj[0]: 10\nbluAdj[2]: 15\n");
    EXPECT_EQ(game.red().offsets(), (Offsets{10, 0, 0, -10, 0, 0}));
    EXPECT_EQ(game.blue().offsets(), (Offsets{0, 0, 15, 0, 0, 0}));
}

}  // namespace
