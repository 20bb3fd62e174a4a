// The headless replay's line for one frame, from a game's state.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/FrameJson.h"
#include "tests/core/GameFixture.h"

namespace {

// Sets a game's state through Access, without playing it, and compares the text frameJson returns
// with literal JSON. One test pins a whole line, so key order, spacing and number format are all
// fixed by it; the others compare just the end of the line, where the sounds and the match keys
// stand. A deliberate change to the format has to be made in these strings too.
Blob centroidBlob(float x, float y) {
    Blob b;
    b.centroid = Point{x, y, 0};
    return b;
}

TEST(FrameJson, OneObjectWithTheStateAfterTheFrame) {
    DuelGame game;
    Player& red = Access::red(game);
    Player& blue = Access::blue(game);
    Access::blobs(red) = {centroidBlob(10.5f, 20.25f), centroidBlob(0.1f, 300.0f)};
    Access::blobs(blue) = {centroidBlob(1.0f / 3.0f, 2.0f)};
    Access::aim(red) = Point{160.3349609375f, 40.0f, -1.57079637f};
    Access::aim(blue) = Point{};
    Access::shot(red) = Point{1e-7f, -2.5f, 3.0f};
    // JSON has no infinity or NaN, so both must come out as null; negative zero keeps its sign as
    // -0.
    Access::shot(blue) = Point{std::numeric_limits<float>::infinity(), std::nanf(""), -0.0f};
    Access::hit(red) = true;
    Access::hit(blue) = false;
    Access::shotCountdown(game) = 7;
    // The finder's own records do not count: only the blobs the aim kept.
    Access::finder(red).blobs.resize(5);
    // Floats print with up to nine significant digits, enough to read the same float back: 0.1f
    // gives 0.100000001 and 160.3349609375f gives 160.334961, while 40.0f is just 40.
    const std::string want =
        "{\"frame\": 12, \"redBlobs\": 2, \"blueBlobs\": 1, \"redAim\": [160.334961, 40, -1.57079637], "
        "\"blueAim\": [0, 0, 0], \"redShot\": [1.00000001e-07, -2.5, 3], \"blueShot\": [null, null, -0], "
        "\"redHit\": true, \"blueHit\": false, \"shotCountdown\": 7, "
        "\"redCentroids\": [[10.5, 20.25], [0.100000001, 300]], \"blueCentroids\": [[0.333333343, 2]], "
        "\"sounds\": [\"laser1.wav\", \"explode.wav\"]}";
    EXPECT_EQ(frameJson(12, game, {"laser1.wav", "explode.wav"}), want);
}

// In a match its state follows the sounds; with no match the line ends
// with the sounds, as it always has.
TEST(FrameJson, AMatchAddsItsKeysAfterTheSounds) {
    struct Case {
        const char* name;
        int hitsToWin;  // 0: no match
        int redScore, blueScore;
        MatchWinner winner;
        std::string tail;
    };
    const Case cases[] = {
        {"no match", 0, 0, 0, MatchWinner::none, "\"sounds\": [\"explode.wav\"]}"},
        {"under way", 5, 2, 1, MatchWinner::none,
         "\"sounds\": [\"explode.wav\"], \"hitsToWin\": 5, \"redScore\": 2, \"blueScore\": 1, \"winner\": \"none\"}"},
        {"red has won", 3, 3, 0, MatchWinner::red,
         "\"sounds\": [\"explode.wav\"], \"hitsToWin\": 3, \"redScore\": 3, \"blueScore\": 0, \"winner\": \"red\"}"},
        {"blue has won", 12, 11, 12, MatchWinner::blue,
         "\"sounds\": [\"explode.wav\"], \"hitsToWin\": 12, \"redScore\": 11, \"blueScore\": 12, \"winner\": "
         "\"blue\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelGame game;
        if (c.hitsToWin > 0) game.startMatch(c.hitsToWin);
        Match& match = Access::match(game);
        // Set after startMatch, so that nothing it writes can replace the case's scores and
        // winner.
        match.scores = {c.redScore, c.blueScore};
        match.winner = c.winner;
        const std::string line = frameJson(4, game, {"explode.wav"});
        // The sizes are unsigned: for a line shorter than the tail the subtraction below would
        // wrap and substr would throw, so the test stops here first.
        ASSERT_GE(line.size(), c.tail.size());
        EXPECT_EQ(line.substr(line.size() - c.tail.size()), c.tail);
    }
}

TEST(FrameJson, SoundNamesAreJsonStrings) {
    struct Case {
        const char* name;
        std::string sound;
        std::string want;
    };
    // Control bytes become a backslash, u and four lower-case hex digits, even where JSON has a
    // shorter escape, as it has for newline and tab.
    const Case cases[] = {
        {"plain", "laser2.wav", "\"laser2.wav\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"control characters", std::string("x\n\ty") + '\x1f', "\"x\\u000a\\u0009y\\u001f\""},
        {"bytes above 0x7f pass", "\xc3\xa9", "\"\xc3\xa9\""},
    };
    DuelGame game;
    for (const Case& c : cases) {
        const std::string line = frameJson(0, game, {c.sound});
        const std::string tail = "\"sounds\": [" + c.want + "]}";
        ASSERT_GE(line.size(), tail.size()) << c.name;
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << c.name;
    }
    // 13 is the length of the expected ending with its quotes, space and brackets; an empty list
    // still writes its key.
    EXPECT_EQ(frameJson(0, game, {}).substr(frameJson(0, game, {}).size() - 13), "\"sounds\": []}");
}

}  // namespace
