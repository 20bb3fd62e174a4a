// camduel-replay end to end: the headless lines follow the game's rules, the
// window shows the game's picture of the newest frame, bad input is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "Process.h"
#include "ProcessWindow.h"
#include "core/DemoDuel.h"
#include "core/DuelGame.h"
#include "core/FrameJson.h"
#include "replay/DemoSource.h"

using namespace camduel::platform;
using namespace camduel;

namespace {

std::vector<Json> headlessDemo(int frames, std::string* raw = nullptr, const std::string& audioDriver = "") {
    std::map<std::string, std::string> env;
    if (!audioDriver.empty()) env["SDL_AUDIODRIVER"] = audioDriver;
    auto [out, status] =
        runCommand({REPLAY_BIN, "--demo", "--headless", "--frames", std::to_string(frames)}, CAMDUEL_SOURCE_DIR, env);
    EXPECT_EQ(status, 0);
    if (raw) *raw = out;
    return parseJsonLines(out);
}

bool isAim(const Json& p) { return p[0].f() != 0.0f && p[1].f() != 0.0f && p[2].f() != 0.0f; }

bool inHitWindow(const Json& centroid, const Json& shot) {
    const double dx = std::fabs(double(centroid[0].f()) - double(shot[0].f()));
    const double dy = std::fabs(double(centroid[1].f()) - double(shot[1].f()));
    return dx < 30.0 && dy < 30.0;
}

// Window colours, as OpenCV's BGR.
const cv::Vec3b kBackground(100, 100, 100);
const cv::Vec3b kOrange(0x17, 0x67, 0xE5);
const cv::Vec3b kDarkBlue(0x54, 0x1B, 0x15);
const cv::Vec3b kWhite(255, 255, 255);
const cv::Vec3b kGreen(0, 255, 0);
const cv::Vec3b kRedLine(0, 0, 255);

// Distance of every camera pixel from a region (outside) and from its edge
// (inside), for a mask of one colour of a camera picture.
struct Region {
    cv::Mat inside, outside;
    explicit Region(const cv::Mat& mask) {
        cv::Mat inverted = 255 - mask;
        cv::distanceTransform(mask, inside, cv::DIST_L2, 3);
        cv::distanceTransform(inverted, outside, cv::DIST_L2, 3);
    }
};

cv::Mat colourMask(const cv::Mat& rgb, cv::Vec3b colour) {
    cv::Mat mask;
    cv::inRange(rgb, cv::Scalar(colour[0], colour[1], colour[2]), cv::Scalar(colour[0], colour[1], colour[2]), mask);
    return mask;
}

struct Segment {
    cv::Point2f from, to;
    cv::Vec3b colour;
};

float distanceToSegment(cv::Point2f p, const Segment& s) {
    const cv::Point2f d = s.to - s.from;
    const float length2 = d.dot(d);
    float t = length2 > 0 ? (p - s.from).dot(d) / length2 : 0.0f;
    t = std::max(0.0f, std::min(1.0f, t));
    const cv::Point2f q = s.from + t * d;
    return float(cv::norm(p - q));
}

// The aim and shot segments the game draws for one player, in window pixels.
void addMarks(std::vector<Segment>& marks, const Json& aim, const Json& shot) {
    if (!isAim(aim)) return;
    const float k = 3.2f;
    const cv::Point2f a(aim[0].f(), aim[1].f()), s(shot[0].f(), shot[1].f());
    const double az = aim[2].f(), sz = shot[2].f();
    marks.push_back({a * k, (a + cv::Point2f(float(20 * std::cos(az)), float(20 * std::sin(az)))) * k, kGreen});
    marks.push_back({s * k, (s + cv::Point2f(float(15 * std::cos(sz)), float(15 * std::sin(sz)))) * k, kRedLine});
}

struct PictureCheck {
    int interiorChecked = 0, interiorWrong = 0;
    int exteriorChecked = 0, exteriorWrong = 0;
    std::string firstProblem;
};

// Compares a window snapshot with the camera picture it was made from: deep
// inside each player's object the player's colour (white while hit), well
// outside both objects the background, away from the aim and shot marks.
PictureCheck checkPicture(const cv::Mat& window, const cv::Mat& cameraRgb, const Json& state) {
    const Region red(colourMask(cameraRgb, cv::Vec3b(205, 35, 0)));
    const Region blue(colourMask(cameraRgb, cv::Vec3b(15, 45, 205)));
    std::vector<Segment> marks;
    addMarks(marks, state["redAim"], state["redShot"]);
    addMarks(marks, state["blueAim"], state["blueShot"]);
    const cv::Vec3b redColour = state["redHit"].boolean ? kWhite : kOrange;
    const cv::Vec3b blueColour = state["blueHit"].boolean ? kWhite : kDarkBlue;

    PictureCheck check;
    for (int y = 0; y < window.rows; ++y) {
        for (int x = 0; x < window.cols; ++x) {
            const cv::Point2f centre(x + 0.5f, y + 0.5f);
            bool nearMark = false;
            for (const Segment& m : marks) nearMark = nearMark || distanceToSegment(centre, m) < 4.0f;
            if (nearMark) continue;
            const int cx = std::min(319, int(centre.x / 3.2f)), cy = std::min(239, int(centre.y / 3.2f));
            const cv::Vec3b seen = window.at<cv::Vec3b>(y, x);
            // Averaging the outline cuts corners by up to ~24 camera pixels
            // along their bisector; 15 pixels from every edge is clear of that.
            const bool deepInRed = red.inside.at<float>(cy, cx) >= 15.0f;
            const bool deepInBlue = blue.inside.at<float>(cy, cx) >= 15.0f;
            const bool clearOfBoth = red.outside.at<float>(cy, cx) >= 2.0f && blue.outside.at<float>(cy, cx) >= 2.0f;
            cv::Vec3b expected;
            if (deepInRed) {
                expected = redColour, ++check.interiorChecked;
            } else if (deepInBlue) {
                expected = blueColour, ++check.interiorChecked;
            } else if (clearOfBoth) {
                expected = kBackground, ++check.exteriorChecked;
            } else {
                continue;
            }
            if (seen != expected) {
                (deepInRed || deepInBlue) ? ++check.interiorWrong : ++check.exteriorWrong;
                if (check.firstProblem.empty()) {
                    std::ostringstream text;
                    text << "window pixel (" << x << ", " << y << ") is BGR " << seen << ", expected " << expected;
                    check.firstProblem = text.str();
                }
            }
        }
    }
    return check;
}

// The colour found within two pixels of the middle of a mark, if it is there.
bool markVisible(const cv::Mat& window, const Segment& s) {
    const cv::Point2f mid = (s.from + s.to) * 0.5f;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int x = int(mid.x) + dx, y = int(mid.y) + dy;
            if (x >= 0 && y >= 0 && x < window.cols && y < window.rows && window.at<cv::Vec3b>(y, x) == s.colour)
                return true;
        }
    }
    return false;
}

}  // namespace

// Every headless line agrees with the shared firing cycle, the 15-pixel steps,
// the open 60-pixel hit window and the sounds each event starts; and the
// demo really has both players aiming, firing and hitting.
TEST(ReplayHeadlessTest, DemoFollowsTheGameRules) {
    std::string first, second;
    const std::vector<Json> lines = headlessDemo(330, &first);
    // The same input gives the same lines, whatever audio the machine has.
    headlessDemo(330, &second, "alsa");
    EXPECT_EQ(first, second);
    ASSERT_EQ(lines.size(), 330u);

    int countdown = 0;
    bool redHit = false, blueHit = false;
    Json previousRedShot, previousBlueShot;
    int rearmsWithAim[2] = {0, 0}, hitFrames[2] = {0, 0};
    int blueRearmFrame = -1;
    for (size_t f = 0; f < lines.size(); ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        const Json& line = lines[f];
        ASSERT_EQ(line["frame"].number, double(f));
        // Each wedge of the demo is one blob with an outline long enough to
        // survive the aim step.
        ASSERT_EQ(line["redBlobs"].number, 1.0);
        ASSERT_EQ(line["blueBlobs"].number, 1.0);
        std::vector<std::string> sounds;

        // Blue steps first on the shared countdown, then red.
        for (int player : {1, 0}) {
            const bool isRed = player == 0;
            const Json& shot = line[isRed ? "redShot" : "blueShot"];
            const Json& aim = line[isRed ? "redAim" : "blueAim"];
            const Json& before = isRed ? previousRedShot : previousBlueShot;
            if (countdown > 0) {
                --countdown;
                const float x0 = f == 0 ? 0.0f : before[0].f(), y0 = f == 0 ? 0.0f : before[1].f();
                const float z = f == 0 ? 0.0f : before[2].f();
                EXPECT_EQ(shot[0].f(), x0 + float(15.0 * std::cos(double(z))));
                EXPECT_EQ(shot[1].f(), y0 + float(15.0 * std::sin(double(z))));
                EXPECT_EQ(shot[2].f(), z);
            } else {
                countdown = 10;
                for (int i = 0; i < 3; ++i) EXPECT_EQ(shot[i].f(), aim[i].f()) << "re-armed on the aim";
                if (isAim(aim)) {
                    sounds.push_back(isRed ? "laser1.wav" : "laser2.wav");
                    ++rearmsWithAim[player];
                }
                if (!isRed) {
                    // A shot flies 150 pixels between two re-arms.
                    if (blueRearmFrame >= 0) {
                        const Json& start = lines[blueRearmFrame]["blueShot"];
                        const Json& end = lines[f - 1]["blueShot"];
                        EXPECT_NEAR(std::hypot(end[0].number - start[0].number, end[1].number - start[1].number), 150.0,
                                    1e-3);
                        EXPECT_EQ(f - blueRearmFrame, 11u);
                    }
                    blueRearmFrame = int(f);
                }
            }
        }
        EXPECT_EQ(line["shotCountdown"].number, double(countdown));

        // Red shot against blue blobs, then blue shot against red blobs.
        for (int shooter : {0, 1}) {
            const Json& centroids = line[shooter == 0 ? "blueCentroids" : "redCentroids"];
            const Json& shot = line[shooter == 0 ? "redShot" : "blueShot"];
            bool& flag = shooter == 0 ? blueHit : redHit;
            for (const Json& c : centroids.items) {
                flag = inHitWindow(c, shot);
                if (flag) sounds.push_back("explode.wav");
            }
        }
        EXPECT_EQ(line["redHit"].boolean, redHit);
        EXPECT_EQ(line["blueHit"].boolean, blueHit);
        hitFrames[0] += redHit, hitFrames[1] += blueHit;

        std::vector<std::string> reported;
        for (const Json& s : line["sounds"].items) reported.push_back(s.text);
        EXPECT_EQ(reported, sounds);
        previousRedShot = line["redShot"];
        previousBlueShot = line["blueShot"];
    }
    EXPECT_GT(rearmsWithAim[0], 0) << "red fired";
    EXPECT_GT(rearmsWithAim[1], 0) << "blue fired";
    EXPECT_GT(hitFrames[0], 0) << "red was hit";
    EXPECT_GT(hitFrames[1], 0) << "blue was hit";
}

// The tool adds nothing to the game: its headless lines are, byte for byte,
// what the core's game gives stepped directly with the demo's pictures, with
// every sound it started (the dummy audio driver plays them all).
TEST(ReplayHeadlessTest, LinesAreTheCoreGamesOwn) {
    std::string raw;
    headlessDemo(400, &raw);
    core::DuelGame game;
    std::vector<unsigned char> rgb(core::demoFrameBytes);
    std::string want;
    for (int k = 0; k < 400; ++k) {
        core::drawDemoFrame(k, rgb.data());
        std::vector<std::string> sounds;
        const core::RgbView frame{rgb.data(), core::demoWidth, core::demoHeight, 3 * core::demoWidth};
        for (core::Sound s : game.step(frame)) sounds.push_back(core::soundFileName(s));
        want += frameJson(k, game, sounds) + "\n";
    }
    // The command's output comes without its last line end.
    EXPECT_EQ(raw + "\n", want);
}

// A match to 3 over the demo: each line carries the match's keys after the
// sounds, with the scores recounted here from the line's own shots and
// centroids (a shot scores with its first frame in range, once, until it is
// re-armed; nothing scores once a player has 3), and the lines without those
// keys are the run's lines with no match. Without --match the output is what
// it has always been, to the byte.
TEST(ReplayHeadlessTest, AMatchScoresEachShotOnceAndNamesTheWinner) {
    const int hitsToWin = 3;
    auto [matchOut, matchStatus] =
        runCommand({REPLAY_BIN, "--demo", "--headless", "--match", std::to_string(hitsToWin)}, CAMDUEL_SOURCE_DIR,
                   {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_EQ(matchStatus, 0);
    std::string plainOut;
    const std::vector<Json> plain = headlessDemo(330, &plainOut);
    const std::vector<Json> lines = parseJsonLines(matchOut);
    ASSERT_EQ(lines.size(), 330u);

    int countdown = 0;
    bool spent[2] = {false, false};  // red, blue: the shot in flight has hit
    int scores[2] = {0, 0};
    std::string winner = "none";
    int decidedAt = -1, hitsAfterWin = 0;
    for (size_t f = 0; f < lines.size(); ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        const Json& line = lines[f];
        for (int player : {1, 0}) {
            if (countdown > 0) {
                --countdown;
            } else {
                countdown = 10;
                spent[player] = false;
            }
        }
        for (int shooter : {0, 1}) {
            const Json& shot = line[shooter == 0 ? "redShot" : "blueShot"];
            bool hit = false;
            for (const Json& c : line[shooter == 0 ? "blueCentroids" : "redCentroids"].items)
                hit = hit || inHitWindow(c, shot);
            if (!hit || spent[shooter]) continue;
            spent[shooter] = true;
            if (winner != "none") {
                ++hitsAfterWin;
                continue;
            }
            if (++scores[shooter] >= hitsToWin) winner = shooter == 0 ? "red" : "blue", decidedAt = int(f);
        }
        EXPECT_EQ(line["hitsToWin"].number, double(hitsToWin));
        EXPECT_EQ(line["redScore"].number, double(scores[0]));
        EXPECT_EQ(line["blueScore"].number, double(scores[1]));
        EXPECT_EQ(line["winner"].text, winner);
        EXPECT_EQ(line["shotCountdown"].number, double(countdown));
    }
    EXPECT_NE(winner, "none") << "the demo's 330 frames decide a match to 3";
    EXPECT_GT(decidedAt, 0);
    EXPECT_GT(hitsAfterWin, 0) << "the duel goes on hitting after the win, and those hits do not score";

    // Each line is the plain run's line with the match's keys added.
    std::istringstream matchText(matchOut), plainText(plainOut);
    std::string matchLine, plainLine;
    for (size_t f = 0; std::getline(matchText, matchLine); ++f) {
        ASSERT_TRUE(std::getline(plainText, plainLine));
        const Json& m = lines[f];
        const std::string keys = ", \"hitsToWin\": 3, \"redScore\": " + std::to_string(int(m["redScore"].number)) +
                                 ", \"blueScore\": " + std::to_string(int(m["blueScore"].number)) + ", \"winner\": \"" +
                                 m["winner"].text + "\"}";
        ASSERT_EQ(matchLine, plainLine.substr(0, plainLine.size() - 1) + keys) << "frame " << f;
    }

    // The default output, and a long run with its log lines, to the byte.
    const std::string replay = std::string("'") + REPLAY_BIN + "'";
    EXPECT_EQ(runCommand({"sh", "-c", replay + " --demo --headless | md5sum"}, CAMDUEL_SOURCE_DIR).first,
              "66a82f493aca54778eb44e6900b9a5f5  -");
    EXPECT_EQ(
        runCommand({"sh", "-c", replay + " --demo --headless --frames 3000 2>&1 | md5sum"}, CAMDUEL_SOURCE_DIR).first,
        "c960dcc1234351f9b5c269642e5e51f1  -");
    ASSERT_EQ(plain.size(), 330u);
}

// Snapshots of the demo in the game's window match the camera pictures they
// came from: silhouettes magnified 3.2 times in the players' colours, white
// while hit, the aim and shot marks, background everywhere else.
TEST(ReplayWindowTest, DemoSnapshotsShowTheGamePicture) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    const std::vector<Json> lines = headlessDemo(80);
    ASSERT_EQ(lines.size(), 80u);
    // One frame with the blue player hit, one with red hit, one with neither.
    int blueHitFrame = -1, redHitFrame = -1, calmFrame = -1;
    for (int f = 12; f < 80; ++f) {
        const bool r = lines[f]["redHit"].boolean, b = lines[f]["blueHit"].boolean;
        if (b && !r && blueHitFrame < 0) blueHitFrame = f;
        if (r && !b && redHitFrame < 0) redHitFrame = f;
        if (!r && !b && calmFrame < 0) calmFrame = f;
    }
    ASSERT_GE(blueHitFrame, 0);
    ASSERT_GE(redHitFrame, 0);
    ASSERT_GE(calmFrame, 0);

    TempDir dir;
    std::vector<std::string> args = {REPLAY_BIN, "--demo", "--frames", "80"};
    for (int f : {blueHitFrame, redHitFrame, calmFrame}) {
        args.push_back("--snapshot");
        args.push_back(std::to_string(f) + ":" + dir.path + "/frame" + std::to_string(f) + ".png");
    }
    const Finished replay = runToEnd(args, CAMDUEL_SOURCE_DIR, {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_EQ(replay.status, 0) << replay.err;

    for (int f : {blueHitFrame, redHitFrame, calmFrame}) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        const cv::Mat window = cv::imread(dir.path + "/frame" + std::to_string(f) + ".png", cv::IMREAD_COLOR);
        ASSERT_EQ(window.cols, 1024);
        ASSERT_EQ(window.rows, 768);
        const PictureCheck check = checkPicture(window, DemoSource::frameRgb(f), lines[f]);
        EXPECT_GT(check.interiorChecked, 20000);
        EXPECT_GT(check.exteriorChecked, 300000);
        EXPECT_EQ(check.interiorWrong, 0) << check.firstProblem;
        EXPECT_EQ(check.exteriorWrong, 0) << check.firstProblem;

        std::vector<Segment> marks;
        addMarks(marks, lines[f]["redAim"], lines[f]["redShot"]);
        addMarks(marks, lines[f]["blueAim"], lines[f]["blueShot"]);
        ASSERT_EQ(marks.size(), 4u) << "both players aim in the demo";
        for (const Segment& m : marks) {
            const cv::Point2f mid = (m.from + m.to) * 0.5f;
            if (mid.x < 3 || mid.y < 3 || mid.x > 1020 || mid.y > 764) continue;  // shot off the window
            EXPECT_TRUE(markVisible(window, m)) << "mark " << m.colour << " at " << mid;
        }
    }
}

// In a match the window shows the same picture as without one but for the
// match's white lines at the top left: the score before the demo's match to
// 3 is decided (frame 30), and under it the winner's line after.
TEST(ReplayWindowTest, AMatchWritesItsLinesAtTheTopLeftOnly) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    TempDir dir;
    const int undecided = 20, decided = 45;
    for (const char* run : {"plain", "match"}) {
        std::vector<std::string> args = {REPLAY_BIN, "--demo", "--frames", "50"};
        if (std::string(run) == "match") args.insert(args.end(), {"--match", "3"});
        for (int f : {undecided, decided}) {
            args.push_back("--snapshot");
            args.push_back(std::to_string(f) + ":" + dir.path + "/" + run + std::to_string(f) + ".png");
        }
        const Finished replay = runToEnd(args, CAMDUEL_SOURCE_DIR, {{"SDL_AUDIODRIVER", "dummy"}});
        ASSERT_EQ(replay.status, 0) << replay.err;
    }
    for (int f : {undecided, decided}) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        const cv::Mat plain = cv::imread(dir.path + "/plain" + std::to_string(f) + ".png", cv::IMREAD_COLOR);
        const cv::Mat match = cv::imread(dir.path + "/match" + std::to_string(f) + ".png", cv::IMREAD_COLOR);
        ASSERT_EQ(plain.size(), cv::Size(1024, 768));
        ASSERT_EQ(match.size(), cv::Size(1024, 768));
        int firstLine = 0, secondLine = 0, elsewhere = 0, notWhite = 0;
        for (int y = 0; y < 768; ++y) {
            for (int x = 0; x < 1024; ++x) {
                if (plain.at<cv::Vec3b>(y, x) == match.at<cv::Vec3b>(y, x)) continue;
                // Each line is 15 window pixels high from y = 5, its glyphs 8
                // pixels wide from x = 5; the longest is 32 characters.
                if (x >= 5 && x < 5 + 8 * 32 && y >= 5 && y < 20) {
                    ++firstLine;
                } else if (x >= 5 && x < 5 + 8 * 32 && y >= 20 && y < 35) {
                    ++secondLine;
                } else {
                    ++elsewhere;
                }
                notWhite += match.at<cv::Vec3b>(y, x) != kWhite;
            }
        }
        EXPECT_GT(firstLine, 100) << "the score line";
        if (f == decided) {
            EXPECT_GT(secondLine, 100) << "the winner's line";
        } else {
            EXPECT_EQ(secondLine, 0) << "no winner yet";
        }
        EXPECT_EQ(elsewhere, 0);
        EXPECT_EQ(notWhite, 0);
    }
}

// A frame is on screen at the display pass right after it arrives: with an
// object that jumps from frame to frame, each snapshot shows only where the
// object is in that frame.
TEST(ReplayWindowTest, SnapshotShowsTheNewestFrame) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    TempDir dir;
    const cv::Rect places[] = {{20, 20, 80, 60}, {200, 150, 80, 60}, {200, 20, 80, 60}};
    for (int f = 0; f < 3; ++f) {
        cv::Mat bgr(240, 320, CV_8UC3, cv::Scalar(90, 140, 90));
        cv::rectangle(bgr, places[f], cv::Scalar(0, 35, 205), cv::FILLED);  // red, as BGR
        char name[64];
        std::snprintf(name, sizeof name, "/f_%04d.png", f);
        ASSERT_TRUE(cv::imwrite(dir.path + name, bgr));
    }
    std::vector<std::string> args = {REPLAY_BIN, dir.path + "/f_%04d.png", "--fps", "10"};
    for (int f = 0; f < 3; ++f) {
        args.push_back("--snapshot");
        args.push_back(std::to_string(f) + ":" + dir.path + "/shot" + std::to_string(f) + ".png");
    }
    const Finished replay = runToEnd(args, CAMDUEL_SOURCE_DIR, {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_EQ(replay.status, 0) << replay.err;

    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        const cv::Mat window = cv::imread(dir.path + "/shot" + std::to_string(f) + ".png", cv::IMREAD_COLOR);
        ASSERT_FALSE(window.empty());
        for (int p = 0; p < 3; ++p) {
            // The middle of each place, in window pixels.
            const cv::Point centre(int((places[p].x + places[p].width / 2) * 3.2f),
                                   int((places[p].y + places[p].height / 2) * 3.2f));
            const cv::Vec3b seen = window.at<cv::Vec3b>(centre);
            if (p == f) {
                EXPECT_TRUE(seen == kOrange || seen == kWhite) << "object of this frame missing: " << seen;
            } else {
                EXPECT_EQ(seen, kBackground) << "place " << p << " still shows an object";
            }
        }
    }
}

TEST(ReplayArgumentsTest, BadInputIsRefused) {
    TempDir dir;
    std::ofstream(dir.path + "/notes.txt") << "not a video\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string says;  // on standard error
    } cases[] = {
        {"missing file", {dir.path + "/nothing.avi", "--headless"}, 2, "cannot open input"},
        {"not a video", {dir.path + "/notes.txt", "--headless"}, 2, "cannot read any frame"},
        {"empty image sequence", {dir.path + "/f_%04d.png", "--headless"}, 2, "cannot read any frame"},
        {"no input", {"--headless"}, 2, "exactly one input"},
        {"snapshot without window", {"--demo", "--headless", "--snapshot", "1:x.png"}, 2, "needs the window"},
        {"bad snapshot", {"--demo", "--snapshot", "x"}, 2, "FRAME:FILE"},
        {"unknown option", {"--demo", "--fast"}, 2, "unknown option"},
        {"frame rate below one a second", {"--demo", "--fps", "0.001"}, 2, "--fps"},
        {"two snapshots of one frame",
         {"--demo", "--snapshot", "1:a.png", "--snapshot", "1:b.png"},
         2,
         "more than one"},
        {"frame count with a sign", {"--demo", "--headless", "--frames", "+5"}, 2, "--frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {REPLAY_BIN};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        TempDir out;
        Process replay(argv, CAMDUEL_SOURCE_DIR, out.path);
        ASSERT_TRUE(replay.wait(hangLimit));
        EXPECT_EQ(replay.exitStatus, c.status);
        EXPECT_NE(replay.err().find(c.says), std::string::npos) << replay.err();
        EXPECT_EQ(replay.out(), "") << "nothing on the JSON stream";
    }
    auto [help, status] = runCommand({REPLAY_BIN, "--help"});
    EXPECT_EQ(status, 0);
    for (const char* word : {"--demo", "--headless", "--snapshot", "--frames", "redAim", "sounds"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

namespace {

// Runs the tool and returns its standard output; status and standard error
// through the pointers.
std::string runReplay(const std::vector<std::string>& args, int* status, std::string* err = nullptr) {
    std::vector<std::string> argv = {REPLAY_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    TempDir out;
    Process replay(argv, CAMDUEL_SOURCE_DIR, out.path, {{"SDL_AUDIODRIVER", "dummy"}});
    if (!replay.wait(hangLimit)) return "(timed out)";
    *status = replay.exitStatus;
    if (err) *err = replay.err();
    return replay.out();
}

std::string frameFile(const std::string& dir, int k) {
    char name[32];
    std::snprintf(name, sizeof name, "/f_%05d.png", k);
    return dir + name;
}

// The PNG file holds frame k of the demo, pixel for pixel.
bool holdsDemoFrame(const std::string& file, int k) {
    const cv::Mat bgr = cv::imread(file, cv::IMREAD_COLOR);
    if (bgr.size() != cv::Size(320, 240)) return false;
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return cv::norm(rgb, DemoSource::frameRgb(k), cv::NORM_INF) == 0.0;
}

// Files in a folder, by name.
std::vector<std::string> folderEntries(const std::string& dir) {
    auto [list, status] = runCommand({"ls", "-A", dir});
    std::vector<std::string> names;
    std::istringstream in(list);
    for (std::string name; std::getline(in, name);) names.push_back(name);
    return names;
}

}  // namespace

// A recorded session replays to the very same lines: the demo recorded
// headless, in the window, and a recording recorded again while replayed;
// each with offsets that change the results, so the offsets are part of it.
TEST(ReplayRecordingTest, RecordThenReplayGivesTheSameLines) {
    const std::string offsets = "5,0,-5,10,0,5:-30,0,0,0,0,0";  // blue's R limit below the demo's blue
    int status = -1;
    const std::string expected = runReplay({"--demo", "--headless", "--frames", "30", "--offsets", offsets}, &status);
    ASSERT_EQ(status, 0);
    const std::vector<Json> lines = parseJsonLines(expected);
    ASSERT_EQ(lines.size(), 30u);
    for (const Json& line : lines) EXPECT_EQ(line["blueBlobs"].number, 0) << "the offsets took effect";

    TempDir dir;
    const std::string first = dir.path + "/session/deeper/f_%05d.png";
    const std::string second = dir.path + "/again/f_%05d.png";
    const std::string third = dir.path + "/window/f_%05d.png";  // a recording never goes over an older one
    struct Case {
        const char* name;
        std::vector<std::string> recording;  // the run that records
        bool printsLines;                    // headless: its own lines are the expected ones
        std::string pattern;
        bool needsWindow;
    } cases[] = {
        {"demo headless", {"--demo", "--headless", "--frames", "30", "--record", first}, true, first, false},
        {"recording replayed headless", {first, "--headless", "--record", second}, true, second, false},
        {"demo in the window", {"--demo", "--frames", "30", "--fps", "200", "--record", third}, false, third, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsWindow && !haveDisplay()) continue;
        std::vector<std::string> args = c.recording;
        args.insert(args.end(), {"--offsets", offsets});
        std::string err;
        const std::string recorded = runReplay(args, &status, &err);
        ASSERT_EQ(status, 0) << err;
        if (c.printsLines) {
            EXPECT_EQ(recorded, expected);
        }
        // Lossless: every file holds the demo's frame exactly, no more files.
        const std::string folder = c.pattern.substr(0, c.pattern.rfind('/'));
        EXPECT_EQ(folderEntries(folder).size(), 30u);
        for (int k : {0, 17, 29}) EXPECT_TRUE(holdsDemoFrame(frameFile(folder, k), k)) << "frame " << k;
        EXPECT_EQ(runReplay({c.pattern, "--headless", "--offsets", offsets}, &status), expected);
        EXPECT_EQ(status, 0);
    }
    // Without the recorded offsets the replay differs: blue is found again.
    const std::vector<Json> plain = parseJsonLines(runReplay({first, "--headless"}, &status));
    ASSERT_EQ(plain.size(), 30u);
    EXPECT_GT(plain[0]["blueBlobs"].number, 0);
}

// A frame that cannot be written is one error line; recording stops there,
// the replay carries on to its end and exits with status 1, and the frames
// already written stay complete under their names.
TEST(ReplayRecordingTest, WriteFailureIsReportedAndKeepsWhatWasWritten) {
    struct Case {
        const char* name;
        bool headless;
    } cases[] = {{"headless", true}, {"window", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.headless && !haveDisplay()) continue;
        TempDir dir;
        // A folder where frame 2 should go: renaming onto it fails.
        ASSERT_EQ(runCommand({"mkdir", "-p", frameFile(dir.path, 2)}).second, 0);
        std::vector<std::string> args = {"--demo", "--frames", "5", "--record", dir.path + "/f_%05d.png"};
        if (c.headless) args.push_back("--headless");
        int status = -1;
        std::string err;
        const std::string out = runReplay(args, &status, &err);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err.rfind("camduel-replay: cannot record frame 2 as '" + frameFile(dir.path, 2) + "': ", 0), 0u)
            << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        if (c.headless) {
            EXPECT_EQ(parseJsonLines(out).size(), 5u) << "the replay went on to the end";
        }
        for (int k : {0, 1}) EXPECT_TRUE(holdsDemoFrame(frameFile(dir.path, k), k)) << "frame " << k;
        EXPECT_EQ(folderEntries(dir.path), (std::vector<std::string>{"f_00000.png", "f_00001.png", "f_00002.png"}))
            << "no temporary file left, nothing after the failure";
    }
}

// An endless replay whose recording failed, ended by the player closing the
// window, still exits with status 1.
TEST(ReplayRecordingTest, WriteFailureGivesStatusOneWhenTheWindowIsClosed) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    TempDir dir, out;
    ASSERT_EQ(runCommand({"mkdir", "-p", frameFile(dir.path, 0)}).second, 0);
    Process replay({REPLAY_BIN, "--demo", "--record", dir.path + "/f_%05d.png"}, CAMDUEL_SOURCE_DIR, out.path,
                   {{"SDL_AUDIODRIVER", "dummy"}});
    const std::string id = windowOf(replay);
    ASSERT_FALSE(id.empty()) << replay.err();
    EXPECT_TRUE(replay.waitForErr("cannot record frame 0")) << replay.err();
    EXPECT_TRUE(replay.running()) << "the replay goes on after the failure";
    ASSERT_EQ(runCommand({XWIN_BIN, "close", id}).second, 0);
    ASSERT_TRUE(replay.wait(hangLimit));
    EXPECT_EQ(replay.exitStatus, 1);
    const std::string err = replay.err();
    EXPECT_EQ(err.rfind("camduel-replay: cannot record frame 0 as '", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// The view on in a snapshot: the camera picture with each rule's pixels in
// its player's colour, the panel strip along the bottom; the same frame
// without the view is the game's picture (background around the players).
TEST(ReplayWindowTest, CalibrationSnapshotShowsTheView) {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    TempDir dir;
    const int frame = 12;
    int status = -1;
    std::string err;
    runReplay({"--demo", "--frames", "14", "--calibration", "--snapshot",
               std::to_string(frame) + ":" + dir.path + "/on.png"},
              &status, &err);
    ASSERT_EQ(status, 0) << err;
    runReplay({"--demo", "--frames", "14", "--snapshot", std::to_string(frame) + ":" + dir.path + "/off.png"}, &status,
              &err);
    ASSERT_EQ(status, 0) << err;
    const cv::Mat on = cv::imread(dir.path + "/on.png", cv::IMREAD_COLOR);
    const cv::Mat off = cv::imread(dir.path + "/off.png", cv::IMREAD_COLOR);
    ASSERT_EQ(on.size(), cv::Size(1024, 768));
    ASSERT_EQ(off.size(), cv::Size(1024, 768));

    const DemoSource::Scene scene = DemoSource::sceneAt(frame);
    // Inside each wedge, 30 pixels back from its tip; a background corner.
    const cv::Point2d redInside =
        scene.redTip - 30.0 * cv::Point2d(std::cos(scene.redHeading), std::sin(scene.redHeading));
    const cv::Point2d blueInside =
        scene.blueTip - 30.0 * cv::Point2d(std::cos(scene.blueHeading), std::sin(scene.blueHeading));
    auto windowPixel = [](const cv::Mat& m, cv::Point2d camera) {
        return m.at<cv::Vec3b>(int(camera.y * 3.2 + 1.6), int(camera.x * 3.2 + 1.6));
    };
    const cv::Vec3b cameraBackground(90, 140, 90);  // the demo's background, BGR (it is grey-green either way)
    EXPECT_EQ(windowPixel(on, redInside), kOrange) << "red rule's pixels in the red player's colour";
    EXPECT_EQ(windowPixel(on, blueInside), kDarkBlue) << "blue rule's pixels in the blue player's colour";
    EXPECT_EQ(windowPixel(on, {10, 10}), cameraBackground) << "the camera picture where no rule passes";
    EXPECT_EQ(windowPixel(off, {10, 10}), kBackground) << "the game's background without the view";

    // The panel: a black strip over the whole width of the window's last 100
    // rows, with white text in it.
    const cv::Mat strip = on(cv::Rect(0, 768 - 100, 1024, 100));
    EXPECT_GT(cv::countNonZero(colourMask(strip, cv::Vec3b(0, 0, 0))), 1024 * 100 / 2);
    EXPECT_GT(cv::countNonZero(colourMask(strip, kWhite)), 500) << "text in the panel";
    EXPECT_EQ(cv::countNonZero(colourMask(off(cv::Rect(0, 768 - 100, 1024, 100)), kWhite)), 0);
}

// The tool's own version, and a live camera that does not open is refused
// before any window opens.
TEST(ReplayArgumentsTest, VersionAndCameraRefusals) {
    int status = -1;
    std::string err;
    EXPECT_EQ(runReplay({"--version"}, &status, &err), std::string("camduel-replay ") + CAMDUEL_VERSION + "\n");
    EXPECT_EQ(status, 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {"no such device", {"--camera", "/dev/nonexistent"}, "cannot open camera '/dev/nonexistent'"},
        {"not a device", {"--camera", "garbage", "--record", "s/f_%05d.png"}, "cannot open camera 'garbage'"},
        {"no camera at that index", {"--camera", "63"}, "cannot open camera '63'"},
        {"camera and a file", {"--camera", "0", "clip.avi"}, "--camera is the input"},
        {"offsets off the key steps", {"--demo", "--offsets", "1,0,0,0,0,0:0,0,0,0,0,0"}, "not a multiple of 5"},
        {"record without a number", {"--demo", "--record", "frames.png"}, "--record: no '%' for the frame number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runReplay(c.args, &status, &err), "");
        EXPECT_EQ(status, 2);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    EXPECT_EQ(access((std::string(CAMDUEL_SOURCE_DIR) + "/s").c_str(), F_OK), -1) << "nothing recorded";
}

// A recording never mixes with older frames: a file that the pattern could
// name for some frame number, already in the folder, refuses the recording at
// start-up with one line naming the lowest-numbered such file, and every file
// in the folder stays as it was. Files the pattern cannot name (another width,
// extension or stem, a sign) do not stand in the way.
TEST(ReplayRecordingTest, RecordingIntoOlderFramesIsRefused) {
    struct Case {
        const char* name;
        std::string pattern;             // file-name part
        std::vector<std::string> files;  // already in the folder
        std::string inTheWay;            // the file named; empty: the recording goes ahead
    } cases[] = {
        {"an earlier, longer recording",
         "f_%05d.png",
         {"f_00000.png", "f_00001.png", "f_00002.png", "f_00003.png", "f_00004.png", "f_00005.png", "f_00006.png",
          "f_00007.png", "f_00008.png", "f_00009.png"},
         "f_00000.png"},
        {"one old frame past the frames to record", "f_%05d.png", {"f_00007.png"}, "f_00007.png"},
        {"a number wider than the field", "f_%05d.png", {"notes.txt", "f_123456.png"}, "f_123456.png"},
        {"the lowest number is named", "f_%d.png", {"f_12.png", "f_3.png"}, "f_3.png"},
        {"space padding", "f_%3d.png", {"f_ 12.png"}, "f_ 12.png"},
        {"files the pattern cannot name",
         "f_%05d.png",
         {"f_0007.png", "f_00007.jpg", "f_00007.PNG", "g_00001.png", "f_-0001.png", "f_+0001.png", "f_00007.png.tmp",
          "f_ 0007.png"},
         ""},
        {"zero padding %d never prints", "f_%d.png", {"f_007.png", "f_00.png"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const std::string& file : c.files) std::ofstream(dir.path + "/" + file) << "older " << file;
        int status = -1;
        std::string err;
        const std::string out =
            runReplay({"--demo", "--headless", "--frames", "5", "--record", dir.path + "/" + c.pattern}, &status, &err);
        std::vector<std::string> expected = c.files;
        if (c.inTheWay.empty()) {
            EXPECT_EQ(status, 0) << err;
            EXPECT_EQ(parseJsonLines(out).size(), 5u);
            for (int k = 0; k < 5; ++k) {
                char name[64];
                std::snprintf(name, sizeof name, c.pattern.c_str(), k);
                expected.push_back(name);
            }
        } else {
            EXPECT_EQ(status, 2);
            EXPECT_EQ(out, "");
            const std::string named = "camduel-replay: --record: '" + dir.path + "/" + c.inTheWay + "' already exists";
            EXPECT_EQ(err.rfind(named, 0), 0u) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
        std::vector<std::string> entries = folderEntries(dir.path);
        std::sort(entries.begin(), entries.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entries, expected);
        for (const std::string& file : c.files) EXPECT_EQ(readFile(dir.path + "/" + file), "older " + file) << file;
    }
}

// Every pattern the recorder accepts reads back to the recorded run's lines.
TEST(ReplayRecordingTest, EveryAcceptedPatternReadsBack) {
    for (const std::string pattern : {"f_%d.png", "f_%05d.png", "%d.png", "f_%3d.png", "f_%u.png", "f_%09u.png",
                                      "f_%0d.png", "my f %1d \xc3\xa9.png"}) {
        SCOPED_TRACE(pattern);
        TempDir dir;
        int status = -1;
        std::string err;
        const std::string recorded =
            runReplay({"--demo", "--headless", "--frames", "12", "--record", dir.path + "/" + pattern}, &status, &err);
        ASSERT_EQ(status, 0) << err;
        ASSERT_EQ(parseJsonLines(recorded).size(), 12u);
        EXPECT_EQ(folderEntries(dir.path).size(), 12u);
        EXPECT_EQ(runReplay({dir.path + "/" + pattern, "--headless"}, &status, &err), recorded);
        EXPECT_EQ(status, 0) << err;
        EXPECT_EQ(err, "");
    }
}
