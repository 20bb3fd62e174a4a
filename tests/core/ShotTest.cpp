// The shared firing cycle, shot flight, hit window and which sounds start.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/core/GameFixture.h"

namespace {

// Builds a blob with a centroid and an area but no outline points. The hit tests put it straight
// into a player's kept blobs, so neither the finder nor the outline length filter is involved.
Blob blobAt(float x, float y, float area) {
    Blob blob;
    blob.area = area;
    blob.centroid = {x, y, 0.0f};
    return blob;
}

const std::string kLaserRed = "laser1.wav";
const std::string kLaserBlue = "laser2.wav";
const std::string kExplosion = "explode.wav";

}  // namespace

using ShotTest = GameTest;

// Both players share one countdown. A call that finds it at 0 re-arms that player's shot and sets
// it to 10; any other call moves the shot and takes off 1. A cycle is therefore 11 calls, an odd
// number, so with two calls a frame the re-arm alternates: blue in frame 1, red in frame 6, blue
// again in frame 12.
TEST_F(ShotTest, FiringCycleOverTwelveFrames) {
    struct Row {
        int frame;
        bool blueRearms;
        int afterBlue;
        bool redRearms;
        int afterRed;
    } rows[] = {
        {1, true, 10, false, 9}, {2, false, 8, false, 7},  {3, false, 6, false, 5},  {4, false, 4, false, 3},
        {5, false, 2, false, 1}, {6, false, 0, true, 10},  {7, false, 9, false, 8},  {8, false, 7, false, 6},
        {9, false, 5, false, 4}, {10, false, 3, false, 2}, {11, false, 1, false, 0}, {12, true, 10, false, 9},
    };
    const Point blueAim{100, 120, 0.5f};
    const Point redAim{200, 60, 2.0f};
    Access::aim(blue()) = blueAim;
    Access::aim(red()) = redAim;
    // The first call can only re-arm if a new game starts at 0, and the whole table rests on that.
    ASSERT_EQ(game.shotCountdown(), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "frame " << row.frame);
        StepSounds sounds;
        // Blue must go first. With the calls swapped, red would take the re-arm in frame 1 and the
        // table would no longer hold.
        game.advanceShot(PlayerId::blue, sounds);
        EXPECT_EQ(game.shotCountdown(), row.afterBlue);
        game.advanceShot(PlayerId::red, sounds);
        EXPECT_EQ(game.shotCountdown(), row.afterRed);

        std::vector<std::string> expected;
        if (row.blueRearms) expected.push_back(kLaserBlue);
        if (row.redRearms) expected.push_back(kLaserRed);
        EXPECT_EQ(soundNames(sounds), expected);
        if (row.blueRearms) {
            EXPECT_EQ(game.blue().shot().x, blueAim.x);
            EXPECT_EQ(game.blue().shot().y, blueAim.y);
        }
        if (row.redRearms) {
            EXPECT_EQ(game.red().shot().x, redAim.x);
        }
        // From frame 6 on red's shot starts from its aim, so the straight run from the corner is
        // checked only up to 5 * 15 = 75.
        if (row.frame <= 5) {
            // Red still flies from the (0, 0, 0) it was built with.
            EXPECT_EQ(game.red().shot().x, 15.0f * row.frame);
            EXPECT_EQ(game.red().shot().y, 0.0f);
        }
    }
    // Ten steps of 15 pixels after the re-arm in frame 1, then back on the aim.
    const float travelled = std::hypot(game.blue().shot().x - blueAim.x, game.blue().shot().y - blueAim.y);
    EXPECT_NEAR(travelled, 0.0f, 1e-4);
}

// A step is 15 pixels along the heading in z, in radians, with y growing downwards. The heading is
// kept and the position is not clamped to the image: 5 - 15 gives -10.
TEST_F(ShotTest, ShotStepsAlongItsHeading) {
    struct Case {
        const char* name;
        Point shot;
        Point expected;
    } cases[] = {
        {"heading 0 moves right", {10, 20, 0.0f}, {25, 20, 0.0f}},
        {"heading pi/2 moves down", {10, 20, static_cast<float>(M_PI / 2)}, {10, 35, static_cast<float>(M_PI / 2)}},
        {"heading pi moves left, off the image",
         {5, 20, static_cast<float>(M_PI)},
         {-10, 20, static_cast<float>(M_PI)}},
    };
    for (const Case& c : cases) {
        for (PlayerId id : playerIds) {
            SCOPED_TRACE(std::string(c.name) + ", " + traitsOf(id).name);
            Player& shooter = Access::player(game, id);
            Player& other = Access::player(game, opponentOf(id));
            // Any countdown above 0 selects the flying branch, whoever's turn it is.
            Access::shotCountdown(game) = 5;
            Access::shot(shooter) = c.shot;
            // A usable aim far from the expected positions: a wrong re-arm would show as a jump to
            // (1, 1) and a laser sound.
            Access::aim(shooter) = Point{1, 1, 1};
            Access::shot(other) = Point{7, 8, 9};
            StepSounds sounds;
            game.advanceShot(id, sounds);
            EXPECT_TRUE(sounds.empty()) << "a shot in flight is silent";
            EXPECT_EQ(game.shotCountdown(), 4);
            const Point& shot = game.player(id).shot();
            // The float values of pi and pi/2 are slightly off, so the sine or cosine that should
            // be 0 leaves an error of about a millionth of a pixel. The heading is not recomputed
            // and can be compared exactly.
            EXPECT_NEAR(shot.x, c.expected.x, 1e-5);
            EXPECT_NEAR(shot.y, c.expected.y, 1e-5);
            EXPECT_EQ(shot.z, c.expected.z);
            const Point& untouched = game.player(opponentOf(id)).shot();
            EXPECT_EQ(untouched.x, 7.0f) << "only the shooter's shot moves";
            EXPECT_EQ(untouched.y, 8.0f);
        }
    }
}

// An aim counts when neither its x nor its z is exactly 0. NaN differs from 0, so it counts too.
// Only the sound depends on this: the countdown restarts at 10 and the shot takes the aim in
// either case.
TEST_F(ShotTest, RearmPlaysLaserOnlyWithAnAim) {
    struct Case {
        const char* name;
        Point aim;
        bool red;
        std::vector<std::string> sounds;
    } cases[] = {
        {"red with aim", {50, 60, 1.0f}, true, {kLaserRed}},
        {"blue with aim", {50, 60, 1.0f}, false, {kLaserBlue}},
        {"no aim", {0, 0, 0}, true, {}},
        {"x exactly 0", {0, 60, 1.0f}, false, {}},
        {"z exactly 0", {50, 60, 0.0f}, true, {}},
        {"NaN counts as an aim", {std::nanf(""), 60, 1.0f}, true, {kLaserRed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerId id = c.red ? PlayerId::red : PlayerId::blue;
        Player& shooter = Access::player(game, id);
        StepSounds sounds;
        Access::shotCountdown(game) = 0;
        // A position that no case aims at, so a shot that failed to take the aim would be noticed.
        Access::shot(shooter) = Point{7, 8, 9};
        Access::aim(shooter) = c.aim;
        game.advanceShot(id, sounds);
        EXPECT_EQ(soundNames(sounds), c.sounds);
        EXPECT_EQ(game.shotCountdown(), 10);
        // The shot takes the aim even when it is no aim.
        EXPECT_EQ(std::memcmp(&game.player(id).shot(), &c.aim, sizeof(Point)), 0);
    }
    // From no aim the shot flies along +x from the corner.
    Access::shot(red()) = Point{};
    // The last case left a NaN aim on red, which the re-arm below would otherwise copy into the
    // shot.
    Access::aim(red()) = Point{};
    StepSounds sounds;
    Access::shotCountdown(game) = 0;
    game.advanceShot(PlayerId::red, sounds);
    // Ten steps use up the countdown and give 10 * 15 = 150. An eleventh call would re-arm and put
    // the shot back on the aim.
    for (int i = 0; i < 10; ++i) game.advanceShot(PlayerId::red, sounds);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(game.red().shot().x, 150.0f);
    EXPECT_EQ(game.red().shot().y, 0.0f);
}

// Each axis is tested on its own, with a difference strictly between -30 and 30. The window is a
// square, not a circle: an offset of (29, -29) is about 41 pixels from the centroid and still
// hits.
TEST_F(ShotTest, HitWindowIsAnOpenSquare) {
    struct Case {
        const char* name;
        float dx, dy;
        bool hit;
    } cases[] = {
        {"30 in x misses", 30.0f, 0.0f, false},       {"30 in y misses", 0.0f, 30.0f, false},
        {"-30 in x misses", -30.0f, 0.0f, false},     {"29.9 on both hits", 29.9f, 29.9f, true},
        {"-29.9 on both hits", -29.9f, -29.9f, true}, {"corner of the square hits", 29.0f, -29.0f, true},
        {"on the centroid hits", 0.0f, 0.0f, true},   {"NaN shot misses", std::nanf(""), 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (PlayerId shooter : playerIds) {
            Player& opponent = Access::player(game, opponentOf(shooter));
            Access::blobs(opponent) = {blobAt(150.0f, 100.0f, 500.0f)};
            // The flag starts as the opposite of the expected result, so testHits has to write it
            // for a miss as well as for a hit.
            Access::hit(opponent) = !c.hit;
            Access::shot(Access::player(game, shooter)) = Point{150.0f + c.dx, 100.0f + c.dy, 0.3f};
            StepSounds sounds;
            game.testHits(shooter, sounds);
            EXPECT_EQ(opponent.hit(), c.hit);
            EXPECT_EQ(soundNames(sounds), c.hit ? std::vector<std::string>{kExplosion} : std::vector<std::string>{});
        }
    }
}

// The distances are taken in double: 29.999998 - (-0.0000015) is below 30,
// while the same difference in single precision rounds to exactly 30.
TEST_F(ShotTest, HitDistancesAreNotRoundedToFloat) {
    // Floats just below 30 are about 0.0000019 apart. The true difference, about 29.9999996, lies
    // between two of them and is nearer to 30, which would count as a miss.
    Access::blobs(blue()) = {blobAt(29.999998f, 50.0f, 400.0f)};
    Access::hit(blue()) = false;
    Access::shot(red()) = Point{-1.5e-6f, 50.0f, 1.0f};
    StepSounds sounds;
    game.testHits(PlayerId::red, sounds);
    EXPECT_TRUE(game.blue().hit());
}

// Hits are tested against the blobs the aim step kept: an opponent blob too
// small to have a 250-point outline never explodes, even under the shot.
TEST_F(ShotTest, ShortOutlinedBlobsCannotBeHit) {
    Picture picture;
    picture.box(200, 100, 20, 20, kBlue).polygon({{60, 40, 0}, {120, 150, 0}, {20, 170, 0}}, kRed);
    std::vector<std::string> started;
    for (int frame = 0; frame < 12; ++frame) {
        // Keep the red shot parked on the small blue square's centre.
        Access::shot(red()) = Point{209.5f, 109.5f, 0.0f};
        // With 5 left neither player re-arms during the update. Red's shot still takes its one
        // step along heading 0, to x = 224.5, before hits are tested. That is 15 pixels from the
        // square's centre, so a kept blob would be hit.
        Access::shotCountdown(game) = 5;
        const std::vector<std::string> sounds = deliver(picture);
        started.insert(started.end(), sounds.begin(), sounds.end());
        EXPECT_EQ(game.blue().finder().blobs.size(), 1u) << "the square is found";
        EXPECT_TRUE(game.blue().blobs().empty()) << "but its outline is too short to keep";
        EXPECT_FALSE(game.blue().hit());
    }
    EXPECT_EQ(std::count(started.begin(), started.end(), kExplosion), 0);
}

// Starting at 42 with the centroid at 100, the shot is tested at 42, 57, 72, 87, 102, 117 and so
// on, and the four positions from 72 to 117 are within 30. Starting at 40, the positions 70 and
// 130 are exactly 30 away and miss, which leaves 85, 100 and 115.
TEST_F(ShotTest, ShotFlyingThroughACentroidHitsConsecutively) {
    struct Case {
        const char* name;
        float startX;
        int hits;
    } cases[] = {
        {"no position exactly 30 away", 42.0f, 4},
        {"one position exactly 30 before", 40.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Access::blobs(blue()) = {blobAt(100.0f, 50.0f, 400.0f)};
        Access::shotCountdown(game) = 0;
        StepSounds sounds;
        Access::aim(red()) = Point{c.startX, 50.0f, 1e-30f};  // heading ~0, still an aim
        game.advanceShot(PlayerId::red, sounds);
        // The shot has already taken the aim, so clearing it does not disturb the flight. The nine
        // steps below bring the countdown from 10 to 1, so no second re-arm happens.
        Access::aim(red()) = Point{};
        int hits = 0;
        for (int frame = 0; frame < 10; ++frame) {
            // The first pass tests the shot where the re-arm put it, before any step.
            if (frame > 0) game.advanceShot(PlayerId::red, sounds);
            game.testHits(PlayerId::red, sounds);
            // With a blob present each test rewrites the flag, so this counts the frames that hit
            // and not one hit that lingers.
            hits += game.blue().hit();
        }
        EXPECT_EQ(hits, c.hits);
    }
}

// The blobs are tested in list order and each one overwrites the flag, so the last decides it,
// while every blob in range adds its own explosion. With the shot at (55, 45), a hit on (50, 50)
// followed by a miss on (200, 200) gives one explosion and a clear flag. An empty list writes
// nothing.
TEST_F(ShotTest, FlagFollowsTheLastBlob) {
    struct Case {
        const char* name;
        std::vector<Blob> blobs;
        bool flagBefore;
        bool flagAfter;
        int explosions;
    } cases[] = {
        {"larger hit, smaller missed", {blobAt(50, 50, 900), blobAt(200, 200, 100)}, false, false, 1},
        {"larger missed, smaller hit", {blobAt(200, 200, 900), blobAt(50, 50, 100)}, false, true, 1},
        {"two in range explode twice", {blobAt(50, 50, 900), blobAt(60, 40, 100)}, false, true, 2},
        {"no blobs keep a set flag", {}, true, true, 0},
        {"no blobs keep a clear flag", {}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Access::blobs(red()) = c.blobs;
        Access::hit(red()) = c.flagBefore;
        Access::shot(blue()) = Point{55, 45, 1.0f};
        StepSounds sounds;
        game.testHits(PlayerId::blue, sounds);
        EXPECT_EQ(game.red().hit(), c.flagAfter);
        EXPECT_EQ(soundNames(sounds), std::vector<std::string>(c.explosions, kExplosion));
        EXPECT_FALSE(game.blue().hit()) << "the shooter's own flag is never touched";
    }
}

// Through whole updates: blue re-arms on the tip of its wedge, next to the red
// bar, in the first frame, so its laser starts and then the explosion.
TEST_F(ShotTest, LaserStartsBeforeExplosionInOneUpdate) {
    // The bar covers x 145 to 154 and y 10 to 139, so its centre is (149.5, 74.5). The wedge's tip
    // at (130, 60) is 19.5 and 14.5 pixels away, inside the hit window on both axes.
    Picture picture;
    picture.polygon({{130, 60, 0}, {150, 230, 0}, {110, 230, 0}}, kBlue).box(145, 10, 10, 130, kRed);
    const std::vector<std::string> sounds = deliver(picture);

    // Without an aim the next comparison could pass with both values at 0.
    ASSERT_NE(game.blue().aim().x, 0.0f);
    EXPECT_EQ(game.blue().shot().x, game.blue().aim().x);
    EXPECT_EQ(sounds, (std::vector<std::string>{kLaserBlue, kExplosion}));
    EXPECT_TRUE(game.red().hit());
    EXPECT_EQ(game.shotCountdown(), 9) << "red stepped after blue re-armed";
    // Red's shot has taken one step from the corner and is far from the wedge, so the single
    // explosion comes from blue's shot.
    EXPECT_EQ(game.red().shot().x, 15.0f);
}
