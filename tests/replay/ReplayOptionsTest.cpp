// camduel-replay's command line, parsed in-process: what each command line
// asks for, and the message and exit status of each mistake.

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "replay/ReplayOptions.h"

using namespace camduel;

namespace {

// Builds an argument count and array as main receives them and hands both to parseReplayArguments.
// The list is taken by value, so adding the program name changes only this copy. The tests pass
// string literals, so a pointer the result might keep stays valid after the return.
ParsedArguments parse(std::vector<const char*> args) {
    // Position 0 holds the program name, as in main. An empty list therefore still gives a count
    // of 1, which is how the table's first case asks for no input at all.
    args.insert(args.begin(), "camduel-replay");
    // Unlike main's argv, this array has no null pointer after its last entry, so the parser has
    // to stop by the count.
    return parseReplayArguments(static_cast<int>(args.size()), args.data());
}

// The messages for a malformed --offsets and --record value: each names the
// rule it applies.
const char* const kOffsetsForm =
    "--offsets: expected six red and six blue whole numbers, R0,R1,R2,R3,R4,R5:B0,B1,B2,B3,B4,B5, each a multiple "
    "of 5 from -1000 to 1000";
// The offset comes in as text, since the message quotes it as typed: 99999999999 does not fit a
// 32-bit int and still has to appear digit for digit.
std::string offsetOutOfRange(const std::string& offset) {
    return "--offsets: " + offset +
           " is out of range: each offset is a multiple of 5 from -1000 to 1000, in the form "
           "R0,R1,R2,R3,R4,R5:B0,B1,B2,B3,B4,B5";
}
const char* const kRecordPng =
    "--record: the recorder writes PNG files only, so the pattern must end in '.png', matched in lower case (so not "
    "'.PNG'), e.g. 'session/f_%05d.png'";
// Joins one specific problem to the rule shared by these messages. The text is compared as a plain
// string and is not used as a printf format, so '%%' here means two percent signs in the message.
std::string recordPattern(const std::string& problem) {
    return "--record: " + problem +
           "; a pattern holds one number, as %d or %u with at most a 0 flag and a one-digit width (%5d, %05d), and "
           "no other '%', not even %% (the image-sequence reader reads no literal %)";
}

// Runs each faulty command line through parse and checks the outcome, the status, the bare message
// and the full text that failureText makes of it. The message doubles as the label of a failed
// check, as the cases have no names.
TEST(ReplayOptions, BadCommandLinesFailWithStatusTwoAndTheirMessage) {
    struct Case {
        std::vector<const char*> args;
        // Points to text it does not own, so a message built at run time must live in a named
        // string that outlasts the table.
        const char* message;
    };
    // These strings are named locals because the table stores only their c_str() pointers. A
    // temporary built inside a row would be gone before the loop reads it.
    const std::string outOf1005 = offsetOutOfRange("1005"), outOfMinus1005 = offsetOutOfRange("-1005"),
                      outOfHuge = offsetOutOfRange("99999999999");
    // Each text quotes the conversion at fault, flags and width included. With two conversions the
    // second is named first: 'p_%d%%.png' reports '%%' as following '%d'.
    const std::string noNumber = recordPattern("no '%' for the frame number"),
                      twoNumbers = recordPattern("a second '%' ('%d') follows '%d'"),
                      percentS = recordPattern("'%s' cannot number the frames"),
                      percentI = recordPattern("'%i' cannot number the frames"),
                      literalAfter = recordPattern("a second '%' ('%%') follows '%d'"),
                      literalInFolder = recordPattern("'%%' cannot number the frames"),
                      wideField = recordPattern("'%10d' cannot number the frames"),
                      zeroWidth = recordPattern("'%00d' cannot number the frames"),
                      leftAligned = recordPattern("'%-3d' cannot number the frames");
    // Several rows also fix which rule speaks first. '--bogus' before '--help' is still an error,
    // and a lone '1005' gets the message about the form, not the range. 3 is within -1000 to 1000
    // but no multiple of 5, while 1005 is a multiple and fails on range alone. The 'nan' row
    // matters because comparisons such as nan < 1 and nan > 1000 are both false, so a check that
    // only looks for values outside the limits lets it pass.
    const Case cases[] = {
        {{}, "give exactly one input: a file, a pattern, or --demo"},
        {{"--demo", "clip.avi"}, "give exactly one input: a file, a pattern, or --demo"},
        {{"--demo", "--frames"}, "--frames needs a value"},
        {{"--demo", "--frames", "0"}, "--frames needs a whole number of at least 1"},
        {{"--demo", "--frames", "-3"}, "--frames needs a whole number of at least 1"},
        {{"--demo", "--frames", "5x"}, "--frames needs a whole number of at least 1"},
        {{"--demo", "--fps", "0.5"}, "--fps needs a number from 1 to 1000"},
        {{"--demo", "--fps", "1000.5"}, "--fps needs a number from 1 to 1000"},
        {{"--demo", "--fps", "nan"}, "--fps needs a number from 1 to 1000"},
        {{"--demo", "--fps", ""}, "--fps needs a number from 1 to 1000"},
        {{"--demo", "--snapshot", "3"}, "--snapshot needs FRAME:FILE.png, e.g. 12:shot.png"},
        {{"--demo", "--snapshot", "3:"}, "--snapshot needs FRAME:FILE.png, e.g. 12:shot.png"},
        {{"--demo", "--snapshot", "3:a.png", "--snapshot", "3:b.png"}, "more than one --snapshot for frame 3"},
        {{"--demo", "--headless", "--snapshot", "1:a.png"}, "--snapshot needs the window; drop --headless"},
        {{"--bogus", "--help"}, "unknown option '--bogus'"},
        {{"a.avi", "b.avi"}, "more than one input given ('a.avi' and 'b.avi')"},
        {{"--demo", "--offsets", "0,5,0,0,0,0:0,0,0,0,0,3"},
         "--offsets: 3 is not a multiple of 5 (the adjust keys move by 5)"},
        {{"--demo", "--offsets", "-7,5,0,0,0,0:0,0,0,0,0,0"},
         "--offsets: -7 is not a multiple of 5 (the adjust keys move by 5)"},
        {{"--demo", "--offsets", "0,0,0,0,0,0"}, kOffsetsForm},
        {{"--demo", "--offsets", "0,0,0,0,0:0,0,0,0,0,0"}, kOffsetsForm},
        {{"--demo", "--offsets", "0,0,0,0,0,0:0,0,0,0,0,0,0"}, kOffsetsForm},
        {{"--demo", "--offsets", "0,0,x,0,0,0:0,0,0,0,0,0"}, kOffsetsForm},
        {{"--demo", "--offsets", "0,0,+5,0,0,0:0,0,0,0,0,0"}, kOffsetsForm},
        {{"--demo", "--offsets", "1005"}, kOffsetsForm},
        {{"--demo", "--offsets", "1005,0,0,0,0,0:0,0,0,0,0,0"}, outOf1005.c_str()},
        {{"--demo", "--offsets", "0,0,0,0,0,0:0,0,0,-1005,0,0"}, outOfMinus1005.c_str()},
        {{"--demo", "--offsets", "0,0,99999999999,0,0,0:0,0,0,0,0,0"}, outOfHuge.c_str()},
        {{"--demo", "--offsets"}, "--offsets needs a value"},
        {{"--demo", "--record", "f_%05d.jpg"}, kRecordPng},
        {{"--demo", "--record", "f_%05d.PNG"}, kRecordPng},
        {{"--demo", "--record", "frames.png"}, noNumber.c_str()},
        {{"--demo", "--record", "f_%d_%d.png"}, twoNumbers.c_str()},
        {{"--demo", "--record", "f_%s.png"}, percentS.c_str()},
        {{"--demo", "--record", "f_%i.png"}, percentI.c_str()},
        {{"--demo", "--record", "p_%d%%.png"}, literalAfter.c_str()},
        {{"--demo", "--record", "100%%/f%d.png"}, literalInFolder.c_str()},
        {{"--demo", "--record", "f_%10d.png"}, wideField.c_str()},
        {{"--demo", "--record", "f_%00d.png"}, zeroWidth.c_str()},
        {{"--demo", "--record", "f_%-3d.png"}, leftAligned.c_str()},
        {{"--demo", "--record", "s%d/f.png"},
         "--record: the number must be in the file name, not in the folder, e.g. 'session/f_%05d.png'"},
        {{"--camera", "/dev/video2", "--demo"}, "--camera is the input; drop --demo"},
        {{"clip.avi", "--camera", "1"}, "--camera is the input; drop 'clip.avi'"},
        {{"--camera", "/dev/video2", "--headless"}, "--camera needs the window; drop --headless"},
        {{"--demo", "--camera", ""}, "--camera needs a device path such as /dev/video2 or an index"},
        {{"--demo", "--match"}, "--match needs a value"},
        {{"--demo", "--match", "0"}, "--match needs a whole number of at least 1"},
        {{"--demo", "--match", "-2"}, "--match needs a whole number of at least 1"},
        {{"--demo", "--match", "+3"}, "--match needs a whole number of at least 1"},
        {{"--demo", "--match", "2.5"}, "--match needs a whole number of at least 1"},
        {{"--demo", "--match", "3x"}, "--match needs a whole number of at least 1"},
        {{"--demo", "--match", ""}, "--match needs a whole number of at least 1"},
        {{"--demo", "--match", "1000000001"}, "--match needs a whole number of at least 1"},
    };
    // The checks are EXPECT, not ASSERT, so one wrong row does not hide the results of the rows
    // after it.
    for (const Case& c : cases) {
        const ParsedArguments parsed = parse(c.args);
        EXPECT_EQ(parsed.outcome, ParsedArguments::Outcome::Fail) << c.message;
        EXPECT_EQ(parsed.failure.status, 2) << c.message;
        EXPECT_EQ(parsed.failure.message, c.message);
        // For status 2 the full text is the program name, the message and a second line pointing
        // to --help, each line ended by a newline.
        EXPECT_EQ(failureText(parsed.failure),
                  "camduel-replay: " + std::string(c.message) + "\nTry 'camduel-replay --help'.\n");
    }
    // Status 1 gets the program name and the newline but no pointer to --help. The failure is
    // built by hand, as the command lines above are expected to give status 2.
    EXPECT_EQ(failureText({1, "cannot write snapshot 'x.png'"}), "camduel-replay: cannot write snapshot 'x.png'\n");
}

// Checks the basic options after parsing, defaults included: a row that does not mention --fps
// expects 30, and one without an input expects an empty string.
TEST(ReplayOptions, GoodCommandLinesGiveTheirOptions) {
    struct Case {
        const char* name;
        std::vector<const char*> args;
        ParsedArguments::Outcome outcome;
        std::string input;
        bool demo, headless;
        // -1 stands for no frame limit. It cannot be typed, since --frames takes whole numbers
        // from 1 up. Only the headless demo has a limit of its own, 330 frames, which is 11
        // seconds at 30 frames per second.
        int frames;
        double fps;
        // Only the number of snapshots is compared, not their frames or file names.
        size_t snapshots;
    };
    using O = ParsedArguments::Outcome;
    // The snapshot row puts options on both sides of the input, so their order must not matter. In
    // the '-h' row parsing ends at the help request: --demo, read before it, stays set, and
    // '--bogus' after it is not reported.
    const Case cases[] = {
        {"headless demo runs 330 frames", {"--demo", "--headless"}, O::Run, "", true, true, 330, 30.0, 0},
        {"windowed demo is endless", {"--demo"}, O::Run, "", true, false, -1, 30.0, 0},
        {"frames and fps at the range ends",
         {"--demo", "--frames", "1", "--fps", "1000"},
         O::Run,
         "",
         true,
         false,
         1,
         1000.0,
         0},
        {"file with snapshots",
         {"--snapshot", "0:a.png", "clip.avi", "--snapshot", "7:b.png", "--fps", "1"},
         O::Run,
         "clip.avi",
         false,
         false,
         -1,
         1.0,
         2},
        {"a lone dash is an input", {"-"}, O::Run, "-", false, false, -1, 30.0, 0},
        {"help wins over later mistakes", {"--demo", "-h", "--bogus"}, O::ShowHelp, "", true, false, -1, 30.0, 0},
        {"long help", {"--help"}, O::ShowHelp, "", false, false, -1, 30.0, 0},
    };
    for (const Case& c : cases) {
        const ParsedArguments parsed = parse(c.args);
        EXPECT_EQ(parsed.outcome, c.outcome) << c.name;
        EXPECT_EQ(parsed.options.input, c.input) << c.name;
        EXPECT_EQ(parsed.options.demo, c.demo) << c.name;
        EXPECT_EQ(parsed.options.headless, c.headless) << c.name;
        EXPECT_EQ(parsed.options.frames, c.frames) << c.name;
        // Exact comparison of doubles works here because 30, 1000 and 1 have exact binary forms. A
        // rate such as 29.97 would depend on how both sides were rounded.
        EXPECT_EQ(parsed.options.fps, c.fps) << c.name;
        EXPECT_EQ(parsed.options.snapshots.size(), c.snapshots) << c.name;
    }
}

// Covers the settings for the start view, offsets, camera, recording and match length, then the
// version line and the usage text. The rows leave out input, frames and fps, which the test above
// checks.
TEST(ReplayOptions, StartSettingsCameraRecordingAndVersion) {
    struct Case {
        const char* name;
        std::vector<const char*> args;
        ParsedArguments::Outcome outcome;
        std::string camera;
        bool calibration;
        // Kept apart from the offsets because six zeros per side are also what a command line
        // without --offsets gives.
        bool offsetsGiven;
        // In the order typed, red before the colon and blue after it. In the row with
        // '5,-10,0,15,0,-300:0,0,20,0,-5,0', red[5] is -300 and blue[2] is 20.
        std::array<int, 6> red, blue;
        std::string record;
        // The default lets rows without --match leave out the last value. 0 means no match length
        // was asked for, and it cannot be confused with a typed one, as '--match 0' is a mistake.
        int matchHitsToWin = 0;
    };
    using O = ParsedArguments::Outcome;
    const std::array<int, 6> zeros{};
    // The limits -1000 and 1000 are themselves allowed, and 9 is the widest one-digit field. A
    // camera index stays text, '1' and not a number. Giving --match twice is no mistake, unlike
    // two inputs or two snapshots for one frame: 7 and then 1 gives 1.
    const Case cases[] = {
        {"nothing new asked for", {"--demo"}, O::Run, "", false, false, zeros, zeros, ""},
        {"calibration view at the start", {"--demo", "--calibration"}, O::Run, "", true, false, zeros, zeros, ""},
        {"offsets, negative and positive, headless",
         {"--demo", "--headless", "--offsets", "5,-10,0,15,0,-300:0,0,20,0,-5,0"},
         O::Run,
         "",
         false,
         true,
         {5, -10, 0, 15, 0, -300},
         {0, 0, 20, 0, -5, 0},
         ""},
        {"live camera by path, recorded",
         {"--camera", "/dev/video2", "--record", "session/f_%05d.png"},
         O::Run,
         "/dev/video2",
         false,
         false,
         zeros,
         zeros,
         "session/f_%05d.png"},
        {"live camera by index", {"--camera", "1", "--calibration"}, O::Run, "1", true, false, zeros, zeros, ""},
        {"recording a file headless, %u and a one-digit width",
         {"clip.avi", "--headless", "--record", "take 2/f_%9u.png"},
         O::Run,
         "",
         false,
         false,
         zeros,
         zeros,
         "take 2/f_%9u.png"},
        {"offsets at their limits",
         {"--demo", "--offsets", "1000,-1000,0,0,0,0:0,0,0,0,-1000,1000"},
         O::Run,
         "",
         false,
         true,
         {1000, -1000, 0, 0, 0, 0},
         {0, 0, 0, 0, -1000, 1000},
         ""},
        {"version wins over later mistakes",
         {"--version", "--bogus"},
         O::ShowVersion,
         "",
         false,
         false,
         zeros,
         zeros,
         ""},
        {"a match to 3, headless",
         {"--demo", "--headless", "--match", "3"},
         O::Run,
         "",
         false,
         false,
         zeros,
         zeros,
         "",
         3},
        {"a match to 1 in the window, the last --match counts",
         {"--match", "7", "clip.avi", "--match", "1"},
         O::Run,
         "",
         false,
         false,
         zeros,
         zeros,
         "",
         1},
    };
    for (const Case& c : cases) {
        const ParsedArguments parsed = parse(c.args);
        // The two tuples below are matched by position, so a new setting must go in the same place
        // in both. Red and blue have one type, and swapping them on one side would still compile.
        const ReplayOptions& o = parsed.options;
        // All the new settings at once, so a case shows every difference.
        EXPECT_EQ(std::make_tuple(parsed.outcome, o.camera, o.calibration, o.offsetsGiven, o.redOffsets, o.blueOffsets,
                                  o.recordPattern, o.matchHitsToWin),
                  std::make_tuple(c.outcome, c.camera, c.calibration, c.offsetsGiven, c.red, c.blue, c.record,
                                  c.matchHitsToWin))
            << c.name;
    }
    EXPECT_EQ(replayVersionLine(), std::string("camduel-replay ") + CAMDUEL_VERSION + "\n");
    // The check above takes its expected text from CAMDUEL_VERSION, so an empty version could pass
    // it. The program name has no digit, so one found here must come from the version.
    EXPECT_NE(std::string(replayVersionLine()).find_first_of("0123456789"), std::string::npos);
    // The usage text must also mention redScore and winner, which are not options. Each word is
    // searched for as a plain substring.
    for (const char* option :
         {"--camera", "--calibration", "--offsets", "--record", "--match", "redScore", "winner", "--version"})
        EXPECT_NE(std::string(replayUsage()).find(option), std::string::npos) << option;
}

}  // namespace
