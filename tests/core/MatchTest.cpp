// A match to N hits: a shot scores once however long it stays near the
// opponent, the first to N wins and later hits score nothing, a rematch
// starts again from 0 : 0, and a game in no match shows nothing of it.

#include <string>
#include <vector>

#include "core/DemoDuel.h"
#include "core/FrameJson.h"
#include "tests/core/GameFixture.h"

namespace {

Blob blobAt(float x, float y) {
    Blob blob;
    blob.area = 500.0f;
    blob.centroid = {x, y, 0.0f};
    return blob;
}

// Red shoots at blue's two blobs around (150, 100), blue at red's around
// (50, 50); a shot on either point is in range of both of those blobs.
constexpr Point kOnBlue{150, 100, 0.5f};
constexpr Point kOnRed{50, 50, 0.5f};
constexpr Point kNowhere{300, 230, 0.5f};

void placeBlobs(DuelGame& game) {
    Access::blobs(Access::blue(game)) = {blobAt(150, 100), blobAt(160, 110)};
    Access::blobs(Access::red(game)) = {blobAt(50, 50), blobAt(40, 60)};
}

// One frame of one shooter: its shot re-armed on `at` (a new shot), or the
// shot in flight moved to `at`; then tested against the opponent's blobs.
struct ShotFrame {
    PlayerId shooter;
    bool rearm;
    Point at;
};
ShotFrame rearmAt(PlayerId shooter, Point at) { return ShotFrame{shooter, true, at}; }
ShotFrame flyTo(PlayerId shooter, Point at) { return ShotFrame{shooter, false, at}; }

// Plays the frames; returns how many explosions they started.
int play(DuelGame& game, const std::vector<ShotFrame>& frames) {
    int explosions = 0;
    for (const ShotFrame& f : frames) {
        Player& shooter = Access::player(game, f.shooter);
        StepSounds sounds;
        if (f.rearm) {
            Access::shotCountdown(game) = 0;
            Access::aim(shooter) = f.at;
            game.advanceShot(f.shooter, sounds);
        } else {
            Access::shot(shooter) = f.at;
        }
        game.testHits(f.shooter, sounds);
        for (Sound s : sounds) explosions += s == Sound::explosion;
    }
    return explosions;
}

// A new shot of the shooter that hits at once.
ShotFrame hitBy(PlayerId shooter) { return rearmAt(shooter, shooter == PlayerId::red ? kOnBlue : kOnRed); }

constexpr PlayerId R = PlayerId::red;
constexpr PlayerId B = PlayerId::blue;

TEST(Match, EachShotScoresOnceWhereItFirstHits) {
    struct Case {
        const char* name;
        std::vector<ShotFrame> frames;
        int redScore, blueScore;
        int explosions;  // two blobs in range: two a frame
    } cases[] = {
        {"a shot lingering five frames scores once",
         {rearmAt(R, kOnBlue), flyTo(R, kOnBlue), flyTo(R, kOnBlue), flyTo(R, kOnBlue), flyTo(R, kOnBlue)},
         1,
         0,
         10},
        {"hit, miss, hit again in one flight scores once",
         {rearmAt(B, kOnRed), flyTo(B, kNowhere), flyTo(B, kOnRed)},
         0,
         1,
         4},
        {"first hit after flying a while scores",
         {rearmAt(R, kNowhere), flyTo(R, kNowhere), flyTo(R, kOnBlue), flyTo(R, kOnBlue)},
         1,
         0,
         4},
        {"each re-armed shot scores",
         {rearmAt(R, kOnBlue), flyTo(R, kOnBlue), rearmAt(R, kOnBlue), rearmAt(R, kOnBlue)},
         3,
         0,
         8},
        {"a shot that never hits scores nothing", {rearmAt(B, kNowhere), flyTo(B, kNowhere)}, 0, 0, 0},
        {"the shot flying since the start counts as a shot", {flyTo(R, kOnBlue), flyTo(R, kOnBlue)}, 1, 0, 4},
        {"each player scores with its own shots",
         {rearmAt(R, kOnBlue), rearmAt(B, kOnRed), flyTo(R, kOnBlue), flyTo(B, kOnRed), rearmAt(B, kOnRed)},
         1,
         2,
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame game;
        ASSERT_TRUE(game.startMatch(10));
        placeBlobs(game);
        EXPECT_EQ(play(game, c.frames), c.explosions) << "the duel's sounds stay as they are";
        EXPECT_EQ(game.match().score(R), c.redScore);
        EXPECT_EQ(game.match().score(B), c.blueScore);
        EXPECT_EQ(game.match().winner, MatchWinner::none);
    }
}

// Through whole steps of the game: a shot flying along x straight through
// the blue blob's centroid is in range in four frames and scores once.
TEST(Match, AShotFlyingThroughABlobScoresOnceOverItsFourHitFrames) {
    DuelGame game;
    game.startMatch(5);
    Access::blobs(Access::blue(game)) = {blobAt(100.0f, 50.0f)};
    StepSounds sounds;
    Access::aim(Access::red(game)) = Point{42.0f, 50.0f, 1e-30f};  // heading ~0, still an aim
    game.advanceShot(R, sounds);
    int hitFrames = 0;
    for (int frame = 0; frame < 10; ++frame) {
        if (frame > 0) game.advanceShot(R, sounds);
        game.testHits(R, sounds);
        hitFrames += game.blue().hit();
        EXPECT_EQ(game.match().score(R), hitFrames > 0 ? 1 : 0) << "frame " << frame;
    }
    EXPECT_EQ(hitFrames, 4);
}

TEST(Match, FirstToNWinsAndLaterHitsScoreNothing) {
    struct Case {
        const char* name;
        int hitsToWin;
        std::vector<PlayerId> hits;  // each a new shot that hits
        int decidedAfter;            // hits played when the winner is known; 0: never
        MatchWinner winner;
        int redScore, blueScore;  // at the end
    } cases[] = {
        {"one hit wins a match to 1", 1, {R}, 1, MatchWinner::red, 1, 0},
        {"blue reaches 3 first", 3, {R, B, R, B, B, R, R}, 5, MatchWinner::blue, 2, 3},
        {"red reaches 2 first", 2, {B, R, R, B, B}, 3, MatchWinner::red, 2, 1},
        {"no one reaches 4", 4, {R, B, R, B, R, B}, 0, MatchWinner::none, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame game;
        game.startMatch(c.hitsToWin);
        placeBlobs(game);
        for (std::size_t i = 0; i < c.hits.size(); ++i) {
            EXPECT_EQ(play(game, {hitBy(c.hits[i])}), 2) << "every hit still explodes";
            const bool decided = c.decidedAfter > 0 && static_cast<int>(i) + 1 >= c.decidedAfter;
            EXPECT_EQ(game.match().winner, decided ? c.winner : MatchWinner::none) << "after hit " << i + 1;
        }
        EXPECT_EQ(game.match().score(R), c.redScore);
        EXPECT_EQ(game.match().score(B), c.blueScore);
        EXPECT_TRUE(game.match().on);
        EXPECT_EQ(game.match().hitsToWin, c.hitsToWin);
    }
}

// Both shots reach N in one step: the red shot is tested first, so red wins.
TEST(Match, BothReachingNInOneStepGoesToTheShotTestedFirst) {
    DuelGame game;
    game.startMatch(1);
    placeBlobs(game);
    Access::shot(Access::red(game)) = kOnBlue;
    Access::shot(Access::blue(game)) = kOnRed;
    StepSounds sounds;
    game.testHits(R, sounds);
    game.testHits(B, sounds);
    EXPECT_EQ(game.match().winner, MatchWinner::red);
    EXPECT_EQ(game.match().score(R), 1);
    EXPECT_EQ(game.match().score(B), 0);
}

TEST(Match, RematchStartsAgainFromNothing) {
    struct Case {
        const char* name;
        int hitsToWin;  // 0: no match
        std::vector<PlayerId> hitsBefore;
        // After the rematch: the winning shot lingers one more frame, then
        // these new shots hit.
        std::vector<PlayerId> hitsAfter;
        int redScore, blueScore;
        MatchWinner winner;
    } cases[] = {
        {"after a win, scores and winner cleared", 2, {B, B}, {}, 0, 0, MatchWinner::none},
        {"the lingering winning shot does not score again", 2, {B, B}, {R}, 1, 0, MatchWinner::none},
        {"mid-match, back to 0 : 0", 3, {R, B, R}, {B}, 0, 1, MatchWinner::none},
        {"the same N after it", 2, {R, R}, {B, R, B}, 1, 2, MatchWinner::blue},
        {"out of a match it does nothing", 0, {R, B}, {R}, 0, 0, MatchWinner::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame game;
        if (c.hitsToWin > 0) game.startMatch(c.hitsToWin);
        placeBlobs(game);
        for (PlayerId id : c.hitsBefore) play(game, {hitBy(id)});
        const InputResult result = game.rematch();
        EXPECT_TRUE(result.consoleLines.empty());
        EXPECT_FALSE(result.openCameraSettings);
        EXPECT_EQ(game.match().on, c.hitsToWin > 0);
        EXPECT_EQ(game.match().hitsToWin, c.hitsToWin);
        const PlayerId last = c.hitsBefore.back();
        play(game, {flyTo(last, last == R ? kOnBlue : kOnRed)});
        for (PlayerId id : c.hitsAfter) play(game, {hitBy(id)});
        EXPECT_EQ(game.match().score(R), c.redScore);
        EXPECT_EQ(game.match().score(B), c.blueScore);
        EXPECT_EQ(game.match().winner, c.winner);
    }
}

TEST(Match, StartingTakesAWholeNumberOfAtLeastOne) {
    struct Case {
        const char* name;
        int ask;
        bool started;
        int hitsToWin;  // afterwards
    } cases[] = {
        {"1", 1, true, 1},
        {"a large number", 1000000000, true, 1000000000},
        {"0", 0, false, 5},
        {"-2", -2, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame game;
        game.startMatch(5);
        placeBlobs(game);
        play(game, {hitBy(R)});
        ASSERT_EQ(game.match().score(R), 1);
        EXPECT_EQ(game.startMatch(c.ask), c.started);
        EXPECT_TRUE(game.match().on);
        EXPECT_EQ(game.match().hitsToWin, c.hitsToWin);
        EXPECT_EQ(game.match().score(R), c.started ? 0 : 1) << "a new match starts afresh; a refused one leaves it";
    }
    DuelGame neverStarted;
    EXPECT_FALSE(neverStarted.startMatch(0));
    EXPECT_FALSE(neverStarted.match().on);
}

// Over the demo's duel, a game in a match and one in none step alike: the
// same sounds, the same picture but for the match's lines, and the same JSON
// line up to its match keys; the game in none shows no lines and no keys.
TEST(Match, NoMatchShowsNothingAndAMatchChangesNothingElse) {
    DuelGame plain, inMatch;
    inMatch.startMatch(3);
    inMatch.setPanelWords(keyPanelWords());
    std::vector<unsigned char> rgb(demoFrameBytes);
    int decidedAt = -1;
    for (int k = 0; k < 120; ++k) {
        SCOPED_TRACE(testing::Message() << "frame " << k);
        drawDemoFrame(k, rgb.data());
        const RgbView frame{rgb.data(), demoWidth, demoHeight, 3 * demoWidth};
        const std::vector<std::string> plainSounds = soundNames(plain.step(frame));
        const std::vector<std::string> matchSounds = soundNames(inMatch.step(frame));
        ASSERT_EQ(matchSounds, plainSounds);

        const std::string plainLine = frameJson(k, plain, plainSounds);
        const std::string matchLine = frameJson(k, inMatch, matchSounds);
        EXPECT_EQ(plainLine.find("Score"), std::string::npos);
        EXPECT_EQ(plainLine.find("winner"), std::string::npos);
        const Match& m = inMatch.match();
        const std::string keys = ", \"hitsToWin\": 3, \"redScore\": " + std::to_string(m.score(R)) +
                                 ", \"blueScore\": " + std::to_string(m.score(B)) + ", \"winner\": \"" +
                                 winnerName(m.winner) + "\"}";
        EXPECT_EQ(matchLine, plainLine.substr(0, plainLine.size() - 1) + keys);
        if (decidedAt < 0 && m.decided()) decidedAt = k;

        const DuelScene plainScene = plain.scene(DisplayFacts{});
        const DuelScene matchScene = inMatch.scene(DisplayFacts{});
        EXPECT_TRUE(plainScene.texts.empty());
        ASSERT_EQ(matchScene.texts.size(), m.decided() ? 2u : 1u);
        EXPECT_EQ(matchScene.outlines.size(), plainScene.outlines.size());
        EXPECT_EQ(matchScene.segments.size(), plainScene.segments.size());
        EXPECT_EQ(matchScene.cameraRects.size(), plainScene.cameraRects.size());
        EXPECT_TRUE(matchScene.windowRects.empty());
        for (std::size_t i = 0; i < plainScene.outlines.size(); ++i)
            EXPECT_EQ(matchScene.outlines[i].colour, plainScene.outlines[i].colour);
    }
    EXPECT_GT(decidedAt, 0) << "the demo decides a match to 3 within 120 frames";
}

TEST(Match, TheSceneShowsTheScoreAndTheWinnerAtTheTopLeft) {
    struct Case {
        const char* name;
        int hitsToWin;
        std::vector<PlayerId> hits;
        std::string hint;
        bool calibrating;
        std::vector<std::string> lines;
    } cases[] = {
        {"no match, no lines", 0, {R}, "press m for a rematch", false, {}},
        {"a fresh match", 5, {}, "", false, {"red 0 : 0 blue   first to 5"}},
        {"scores so far", 5, {R, B, R}, "press m for a rematch", false, {"red 2 : 1 blue   first to 5"}},
        {"blue has won, with the front end's hint",
         2,
         {B, R, B},
         "press m for a rematch",
         false,
         {"red 1 : 2 blue   first to 2", "blue wins; press m for a rematch"}},
        {"red has won, no hint given", 1, {R}, "", false, {"red 1 : 0 blue   first to 1", "red wins"}},
        {"not over the calibration panel", 1, {R}, "press m for a rematch", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame game;
        PanelWords words = keyPanelWords();
        words.rematchHint = c.hint;
        game.setPanelWords(words);
        if (c.hitsToWin > 0) game.startMatch(c.hitsToWin);
        placeBlobs(game);
        for (PlayerId id : c.hits) play(game, {hitBy(id)});
        if (c.calibrating) game.toggleCalibration();
        const DuelScene& s = game.scene(DisplayFacts{});
        std::vector<std::string> matchLines;
        for (const SceneText& t : s.texts) {
            if (t.text.find(" blue   first to ") == std::string::npos && t.text.find(" wins") == std::string::npos)
                continue;  // the calibration panel's own lines
            const float row = static_cast<float>(matchLines.size());
            EXPECT_EQ(t.x, 5.0f);
            EXPECT_EQ(t.y, 5.0f + 15.0f * row);
            EXPECT_EQ(t.colour, 0xFFFFFF);
            matchLines.push_back(t.text);
        }
        EXPECT_EQ(matchLines, c.lines);
        if (!c.calibrating) {
            EXPECT_EQ(s.texts.size(), c.lines.size());
        }
    }
}

}  // namespace
