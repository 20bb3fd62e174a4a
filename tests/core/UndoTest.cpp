// Undo: each call takes back the last change of the offsets (an adjust, an
// eyedropper pick or a reset), back to the start-up offsets and no further,
// and writes the "[" lines of the offsets it changed; a change that changed
// nothing leaves nothing to take back; and what the rules passed comes back
// with the offsets.

#include <cstring>
#include <string>
#include <vector>

#include "core/FrameJson.h"
#include "tests/core/GameFixture.h"
#include "tests/lib/EyedropperClicks.h"

namespace {

constexpr auto win = camduel::fixtures::windowPixelAt;

// Picks of the shared click table: on the patch for red (moves red 1, 2 and
// 3), on the patch again (passes now: nothing moves), on the blue box for
// blue (passes already), on the blue box's corner for blue (moves blue 0
// and 1).
const Action kPickPatch = pickAt(PlayerId::red, win(210), win(30));
const Action kPickPatchAgain = pickAt(PlayerId::red, win(205), win(25));
const Action kPickBlueBox = pickAt(PlayerId::blue, win(240), win(130));
const Action kPickBlueCorner = pickAt(PlayerId::blue, win(279), win(169));

struct Snapshot {
    Offsets red, blue;
};
Snapshot offsetsOf(const DuelGame& game) { return Snapshot{game.red().offsets(), game.blue().offsets()}; }
bool sameBits(const Snapshot& a, const Snapshot& b) {
    return std::memcmp(a.red.data(), b.red.data(), sizeof(Offsets)) == 0 &&
           std::memcmp(a.blue.data(), b.blue.data(), sizeof(Offsets)) == 0;
}
std::string shown(const Snapshot& s) {
    std::string text;
    for (const Offsets* o : {&s.red, &s.blue}) {
        text += o == &s.red ? "red" : " blue";
        for (float v : *o) text += " " + std::to_string(v);
    }
    return text;
}

// A game with the fixture picture stepped; with the view on, shown on a
// pass, so picks take from it.
void setUp(DuelGame& game, const Offsets& red, const Offsets& blue, bool viewOn) {
    game.startWithOffsets(red, blue);
    game.step(eyedropperPicture().view());
    if (viewOn) {
        game.toggleCalibration();
        game.scene(DisplayFacts{true, {}, 0.0});
    }
}

TEST(Undo, TakesBackEachChangeInTurnWritingTheChangedLines) {
    struct Case {
        const char* name;
        Offsets startRed, startBlue;
        bool viewOn;
        Actions actions;
        // What each undo writes, last change first; one more undo writes
        // nothing.
        std::vector<std::string> undos;
    };
    const Offsets zero{};
    const Case cases[] = {
        {"adjusts of both players",
         zero,
         zero,
         false,
         {redUp(0), redUp(0), blueDown(5), redDown(3)},
         {"redAdj[3]: 0\tbluAdj[3]: 0\n", "redAdj[5]: 0\tbluAdj[5]: 0\n", "redAdj[0]: 5\tbluAdj[0]: 0\n",
          "redAdj[0]: 0\tbluAdj[0]: 0\n"}},
        {"a raise and the lower that undoes it are two changes",
         zero,
         zero,
         false,
         {blueUp(2), blueDown(2)},
         {"redAdj[2]: 0\tbluAdj[2]: 5\n", "redAdj[2]: 0\tbluAdj[2]: 0\n"}},
        {"a reset is one change, back to start-up offsets and no further",
         Offsets{5, 0, 0, -10, 0, 0},
         Offsets{0, 0, 20, 0, 0, 0},
         true,
         {blueUp(1), resetAll()},
         {"redAdj[0]: 5\tbluAdj[0]: 0\nredAdj[1]: 0\tbluAdj[1]: 5\nredAdj[2]: 0\tbluAdj[2]: 20\n"
          "redAdj[3]: -10\tbluAdj[3]: 0\n",
          "redAdj[1]: 0\tbluAdj[1]: 0\n"}},
        {"eyedropper picks, those that moved nothing left out",
         zero,
         zero,
         true,
         {kPickPatch, kPickPatchAgain, kPickBlueBox, kPickBlueCorner},
         {"redAdj[0]: 0\tbluAdj[0]: 0\nredAdj[1]: 10\tbluAdj[1]: 0\n",
          "redAdj[1]: 0\tbluAdj[1]: 0\nredAdj[2]: 0\tbluAdj[2]: 0\nredAdj[3]: 0\tbluAdj[3]: 0\n"}},
        {"adjust, pick, reset and adjust again, the view off in between",
         Offsets{0, 0, 0, 0, 0, 0},
         Offsets{0, 0, 0, 0, 0, -5},
         true,
         {redUp(4), kPickPatch, resetAll(), toggleView(), blueDown(0), toggleView()},
         {"redAdj[0]: 0\tbluAdj[0]: 0\n",
          "redAdj[1]: 10\tbluAdj[1]: 0\nredAdj[2]: 5\tbluAdj[2]: 0\nredAdj[3]: -15\tbluAdj[3]: 0\n"
          "redAdj[4]: 5\tbluAdj[4]: 0\nredAdj[5]: 0\tbluAdj[5]: -5\n",
          "redAdj[1]: 0\tbluAdj[1]: 0\nredAdj[2]: 0\tbluAdj[2]: 0\nredAdj[3]: 0\tbluAdj[3]: 0\n",
          "redAdj[4]: 0\tbluAdj[4]: 0\n"}},
        {"a reset of offsets all 0 leaves nothing to undo", zero, zero, true, {resetAll(), resetAll()}, {}},
        {"a reset with the view off changes nothing", Offsets{5, 0, 0, 0, 0, 0}, zero, false, {resetAll()}, {}},
        {"a pick with the view off changes nothing", zero, zero, false, {kPickPatch}, {}},
        {"a pick outside the picture changes nothing", zero, zero, true, {pickAt(PlayerId::red, 1030, 10)}, {}},
        {"an adjust that moves no bit leaves nothing to undo",
         Offsets{1e12f, 0, 0, 0, 0, 0},
         zero,
         false,
         {redUp(0), redDown(0)},
         {}},
        {"printing and the other actions are no changes",
         zero,
         zero,
         false,
         {redUp(5), printAll(), cameraSettings(), toggleView(), toggleView()},
         {"redAdj[5]: 0\tbluAdj[5]: 0\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame game;
        setUp(game, c.startRed, c.startBlue, c.viewOn);
        const Snapshot start = offsetsOf(game);
        EXPECT_FALSE(game.canUndo()) << "nothing to undo at start-up";

        // The offsets before each action that changed a bit of them.
        std::vector<Snapshot> before;
        for (const Action& action : c.actions) {
            const Snapshot was = offsetsOf(game);
            apply(game, action);
            if (!sameBits(was, offsetsOf(game))) before.push_back(was);
        }
        ASSERT_EQ(before.size(), c.undos.size()) << "the table lists one undo per change";
        EXPECT_EQ(game.canUndo(), !before.empty());

        for (size_t i = 0; i < c.undos.size(); ++i) {
            SCOPED_TRACE("undo " + std::to_string(i + 1));
            const Snapshot now = offsetsOf(game);
            const Snapshot& back = before[before.size() - 1 - i];
            const InputResult result = game.undo();
            EXPECT_FALSE(result.openCameraSettings);
            EXPECT_EQ(consoleText(result), c.undos[i]);
            EXPECT_TRUE(sameBits(offsetsOf(game), back)) << shown(offsetsOf(game)) << " != " << shown(back);
            // Exactly the lines of the offsets the undo changed, in "[" form.
            std::string changed;
            for (int k = 0; k < 6; ++k) {
                const size_t s = static_cast<size_t>(k);
                if (std::memcmp(&now.red[s], &back.red[s], sizeof(float)) != 0 ||
                    std::memcmp(&now.blue[s], &back.blue[s], sizeof(float)) != 0)
                    changed += game.offsetPairLine(k) + "\n";
            }
            EXPECT_EQ(consoleText(result), changed);
        }
        // Back at the start-up offsets, and no further.
        EXPECT_TRUE(sameBits(offsetsOf(game), start)) << shown(offsetsOf(game));
        EXPECT_FALSE(game.canUndo());
        EXPECT_EQ(consoleText(game.undo()), "");
        EXPECT_TRUE(sameBits(offsetsOf(game), start));
    }
}

// With nothing to undo, an undo writes nothing and changes nothing: not the
// offsets, the view, the pointer, the game's state or what the next frame
// gives.
TEST(Undo, NothingToUndoWritesNothingAndChangesNothing) {
    struct Case {
        const char* name;
        bool viewOn;
        Actions before;  // done first, on a game with start-up offsets
    };
    const Case cases[] = {
        {"a fresh game", false, {}},
        {"everything taken back already", false, {redUp(0), blueDown(3), undoLast(), undoLast()}},
        {"the view on, a pick and a reset taken back", true, {kPickPatch, resetAll(), undoLast(), undoLast()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame game, twin;
        for (DuelGame* g : {&game, &twin}) {
            setUp(*g, Offsets{0, 5, 0, 0, 0, 0}, Offsets{0, 0, 0, -5, 0, 0}, c.viewOn);
            g->pointerMoved(win(100), win(100));
            run(*g, c.before);
        }
        ASSERT_FALSE(game.canUndo());
        const Snapshot was = offsetsOf(game);
        for (int i = 0; i < 3; ++i) {
            const InputResult result = game.undo();
            EXPECT_TRUE(result.consoleLines.empty());
            EXPECT_FALSE(result.openCameraSettings);
        }
        EXPECT_TRUE(sameBits(offsetsOf(game), was));
        EXPECT_EQ(game.calibrating(), twin.calibrating());
        EXPECT_EQ(frameJson(1, game, {}), frameJson(1, twin, {}));
        const Picture picture = eyedropperPicture();
        EXPECT_EQ(frameJson(2, game, soundNames(game.step(picture.view()))),
                  frameJson(2, twin, soundNames(twin.step(picture.view()))));
        EXPECT_EQ(game.red().mask(), twin.red().mask());
        EXPECT_EQ(game.blue().mask(), twin.blue().mask());
        const DuelScene& scene = game.scene(DisplayFacts{true, {}, 0.0});
        std::vector<std::string> texts;
        for (const SceneText& t : scene.texts) texts.push_back(t.text);
        const DuelScene& twinScene = twin.scene(DisplayFacts{true, {}, 0.0});
        std::vector<std::string> twinTexts;
        for (const SceneText& t : twinScene.texts) twinTexts.push_back(t.text);
        EXPECT_EQ(texts, twinTexts);
    }
}

// Start-up offsets are where undo stops: given again mid-game, they start
// afresh and the changes before them can no longer be taken back.
TEST(Undo, StopsAtTheStartUpOffsets) {
    DuelGame game;
    game.startWithOffsets(Offsets{10, 0, 0, 0, 0, 0}, Offsets{});
    run(game, {redUp(0), redUp(1)});
    EXPECT_EQ(run(game, {undoLast(), undoLast(), undoLast()}),
              "redAdj[1]: 0\tbluAdj[1]: 0\nredAdj[0]: 10\tbluAdj[0]: 0\n");
    EXPECT_EQ(game.red().offsets(), (Offsets{10, 0, 0, 0, 0, 0}));

    run(game, {blueDown(4), blueDown(4)});
    game.startWithOffsets(Offsets{}, Offsets{0, 0, 0, 0, 0, 20});
    EXPECT_FALSE(game.canUndo());
    EXPECT_EQ(run(game, {undoLast()}), "");
    EXPECT_EQ(game.blue().offsets(), (Offsets{0, 0, 0, 0, 0, 20}));
    EXPECT_EQ(run(game, {blueUp(5), undoLast(), undoLast()}), "bluAdj[5]: 25\nredAdj[5]: 0\tbluAdj[5]: 20\n");
}

// The key case: with the view on and a picture shown, a pick on the
// backdrop widens red's rule so that the next step of the same frame passes
// more pixels; undo gives back the old offsets and, with the next step of
// that frame, the old mask byte for byte (blue's untouched throughout).
TEST(Undo, APickOnTheBackdropAndItsUndoGiveBackTheMask) {
    struct Case {
        const char* name;
        PlayerId picker;
        int cameraX, cameraY;  // on the backdrop
    };
    const Case cases[] = {
        {"red picks the backdrop", PlayerId::red, 10, 10},
        {"blue picks the backdrop", PlayerId::blue, 300, 150},
        {"red picks the patch's edge and backdrop", PlayerId::red, 199, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = eyedropperPicture();
        DuelGame game;
        game.step(picture.view());
        game.toggleCalibration();
        game.step(picture.view());
        game.scene(DisplayFacts{true, {}, 0.0});
        const std::vector<std::uint8_t> pickerMask = game.player(c.picker).mask();
        const std::vector<std::uint8_t> otherMask = game.player(opponentOf(c.picker)).mask();
        const Snapshot was = offsetsOf(game);
        const std::string panelBefore =
            game.calibrationView().shownText().red[2] + "|" + game.calibrationView().shownText().blue[2];

        const std::string picked = consoleText(game.pickColour(c.picker, win(c.cameraX), win(c.cameraY)));
        EXPECT_NE(picked, "") << "the backdrop fails the rule: some offset moves";
        ASSERT_TRUE(game.canUndo());
        game.step(picture.view());
        game.scene(DisplayFacts{true, {}, 0.0});
        const std::vector<std::uint8_t>& widened = game.player(c.picker).mask();
        long grown = 0, lost = 0;
        for (size_t i = 0; i < widened.size(); ++i) {
            grown += widened[i] != 0 && pickerMask[i] == 0;
            lost += widened[i] == 0 && pickerMask[i] != 0;
        }
        EXPECT_GT(grown, 1000) << "the backdrop passes now";
        EXPECT_EQ(lost, 0) << "a wider rule loses no pixel";
        EXPECT_EQ(game.player(opponentOf(c.picker)).mask(), otherMask);

        const std::string undone = consoleText(game.undo());
        EXPECT_NE(undone, "");
        EXPECT_TRUE(sameBits(offsetsOf(game), was));
        EXPECT_FALSE(game.canUndo());
        game.step(picture.view());
        game.scene(DisplayFacts{true, {}, 0.0});
        EXPECT_EQ(game.player(c.picker).mask(), pickerMask) << "the old mask, byte for byte";
        EXPECT_EQ(game.player(opponentOf(c.picker)).mask(), otherMask);
        EXPECT_EQ(game.calibrationView().shownText().red[2] + "|" + game.calibrationView().shownText().blue[2],
                  panelBefore)
            << "the panel shows the old offsets";
    }
}

}  // namespace
