// The eyedropper in the calibration view: which player's rule a pick widens,
// what it writes, and which pixels it may take, beside the panel as the last
// scene placed it. The clicks come from the table shared with the desktop
// window's test; here each names the pick it stands for.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/core/GameFixture.h"
#include "tests/lib/EyedropperClicks.h"

namespace {

constexpr auto win = camduel::fixtures::windowPixelAt;

// The pick a click of the shared tables stands for: the left button's for
// red, the right one's for blue; a middle click names no player and picks
// nothing.
InputResult pickFor(DuelGame& game, int glutButton, int windowX, int windowY) {
    if (glutButton == 0) return game.pickColour(PlayerId::red, windowX, windowY);
    if (glutButton == 2) return game.pickColour(PlayerId::blue, windowX, windowY);
    return InputResult();
}

TEST(Eyedropper, WidensThePickingPlayersRuleAndWritesLikeTheAdjusts) {
    DuelGame game;
    game.step(eyedropperPicture().view());
    game.toggleCalibration();

    bool first = true;
    for (const camduel::fixtures::EyedropperClick& c : camduel::fixtures::eyedropperClicks()) {
        SCOPED_TRACE(c.name);
        const InputResult result = pickFor(game, c.button, c.windowX, c.windowY);
        EXPECT_EQ(consoleText(result), c.console);
        EXPECT_FALSE(result.openCameraSettings);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(game.red().offsets()[static_cast<size_t>(k)], c.red[k]) << "redAdj[" << k << "]";
            EXPECT_EQ(game.blue().offsets()[static_cast<size_t>(k)], c.blue[k]) << "bluAdj[" << k << "]";
        }
        // From now on the view shows the frame.
        if (first) game.scene(DisplayFacts{true, {}, 0.0});
        first = false;
    }

    // With the next frame the patch is in the red mask.
    game.step(eyedropperPicture().view());
    EXPECT_EQ(game.red().mask()[320 * 30 + 210], 255);
}

// A pick takes only camera pixels on show in the picture as last built: a
// pick where the panel is (it moves only with the next scene) takes
// nothing, and the eyedropper's square leaves out rows the panel covers even
// in part.
TEST(Eyedropper, AClickPicksNothingThePanelHides) {
    // Patches no rule passes at the bottom and at the top edge (the top one
    // in a colour of its own, so that blue must widen for it last), and a band
    // whose upper rows (40..45) lie under a panel along the top while the
    // rows below (46..60) show; rows 40..45 are a colour that would widen
    // the blue rule further than the lower rows need.
    Picture p;
    p.fill(kBackdrop);
    p.box(100, 225, 40, 15, kPatch);
    p.box(100, 0, 40, 20, Colour{30, 180, 120});
    p.box(200, 40, 40, 6, Colour{90, 200, 0});
    p.box(200, 46, 40, 15, kPatch);
    DuelGame game;
    game.step(p.view());
    game.toggleCalibration();
    game.pointerMoved(win(10), win(10));
    game.scene(DisplayFacts{true, {}, 0.0});  // the panel along the bottom

    for (const camduel::fixtures::ClickBesideThePanel& step : camduel::fixtures::clicksBesideThePanel()) {
        SCOPED_TRACE(step.name);
        game.pointerMoved(win(step.cameraX), win(step.cameraY));
        if (step.displayBefore) game.scene(DisplayFacts{});
        EXPECT_EQ(consoleText(pickFor(game, step.button, win(step.cameraX), win(step.cameraY))), step.console);
    }
}

// What a pick takes: the 5x5 square, clipped at the frame's edges.
TEST(Eyedropper, PicksTheSquareAroundTheClickClippedToTheFrame) {
    Picture p;
    for (int y = 0; y < Picture::height; ++y)
        for (int x = 0; x < Picture::width; ++x) p.pixel(x, y, Colour{x % 256, y, 7});
    DuelGame game;
    game.step(p.view());
    game.toggleCalibration();
    game.scene(DisplayFacts{true, {}, 0.0});
    struct Case {
        const char* name;
        int cameraX, cameraY;
        int firstX, lastX, firstY, lastY;
    };
    const Case cases[] = {
        {"inside", 100, 50, 98, 102, 48, 52},
        {"top-left corner", 0, 0, 0, 2, 0, 2},
        {"right edge", 319, 100, 317, 319, 98, 102},
    };
    std::vector<unsigned char> picked;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(game.calibrationView().pickAround(game.lastFrame().data(), win(c.cameraX), win(c.cameraY), picked));
        std::vector<unsigned char> want;
        for (int y = c.firstY; y <= c.lastY; ++y)
            for (int x = c.firstX; x <= c.lastX; ++x)
                want.insert(want.end(), {static_cast<unsigned char>(x % 256), static_cast<unsigned char>(y), 7});
        EXPECT_EQ(picked, want);
    }
    EXPECT_FALSE(game.calibrationView().pickAround(game.lastFrame().data(), 1024, 10, picked));
    EXPECT_TRUE(picked.empty());
}

// A game stepped from masks (a page of a networked duel) calibrates on the
// camera frame it keeps: its picks take what a game stepping that frame
// takes. A frame of another size is not kept.
TEST(Eyedropper, AGameSteppedFromMasksPicksFromTheCameraFrameItKeeps) {
    const Picture picture = eyedropperPicture();
    const RgbView frame = picture.view();
    DuelGame byFrame, byMasks;
    byFrame.step(frame);
    std::vector<std::uint8_t> red(320 * 240), blue(320 * 240);
    byMasks.segmentInto(frame, red.data(), blue.data());
    const RgbView wrongSize{frame.pixels, 160, 120, frame.rowStride};
    byMasks.keepCameraFrame(wrongSize);
    EXPECT_EQ(std::count(byMasks.lastFrame().begin(), byMasks.lastFrame().end(), 0),
              static_cast<std::ptrdiff_t>(byMasks.lastFrame().size()));
    byMasks.keepCameraFrame(frame);
    byMasks.stepMasks(ConstMaskView{red.data(), 320, 240, 320}, ConstMaskView{blue.data(), 320, 240, 320});
    EXPECT_EQ(byMasks.lastFrame(), byFrame.lastFrame());
    EXPECT_EQ(byMasks.framesStepped(), 1);
    for (DuelGame* game : {&byFrame, &byMasks}) {
        game->toggleCalibration();
        game->scene(DisplayFacts{true, {}, 0.0});
    }
    int picks = 0;
    for (const camduel::fixtures::EyedropperClick& c : camduel::fixtures::eyedropperClicks()) {
        SCOPED_TRACE(c.name);
        const std::string lines = consoleText(pickFor(byMasks, c.button, c.windowX, c.windowY));
        EXPECT_EQ(lines, consoleText(pickFor(byFrame, c.button, c.windowX, c.windowY)));
        picks += !lines.empty();
    }
    EXPECT_GT(picks, 0);
}

}  // namespace
