// camduel-replay's command line, parsed in-process: what each command line
// asks for, and the message and exit status of each mistake.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/replay/ReplayOptions.h"

using namespace camduel;

namespace {

ParsedArguments parse(std::vector<const char*> args) {
    args.insert(args.begin(), "camduel-replay");
    return parseReplayArguments(static_cast<int>(args.size()), args.data());
}

TEST(ReplayOptions, BadCommandLinesFailWithStatusTwoAndTheirMessage) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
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
    };
    for (const Case& c : cases) {
        const ParsedArguments parsed = parse(c.args);
        EXPECT_EQ(parsed.outcome, ParsedArguments::Outcome::Fail) << c.message;
        EXPECT_EQ(parsed.failure.status, 2) << c.message;
        EXPECT_EQ(parsed.failure.message, c.message);
        EXPECT_EQ(failureText(parsed.failure),
                  "camduel-replay: " + std::string(c.message) + "\nTry 'camduel-replay --help'.\n");
    }
    EXPECT_EQ(failureText({1, "cannot write snapshot 'x.png'"}), "camduel-replay: cannot write snapshot 'x.png'\n");
}

TEST(ReplayOptions, GoodCommandLinesGiveTheirOptions) {
    struct Case {
        const char* name;
        std::vector<const char*> args;
        ParsedArguments::Outcome outcome;
        std::string input;
        bool demo, headless;
        int frames;
        double fps;
        size_t snapshots;
    };
    using O = ParsedArguments::Outcome;
    const Case cases[] = {
        {"headless demo runs 330 frames", {"--demo", "--headless"}, O::Run, "", true, true, 330, 30.0, 0},
        {"windowed demo is endless", {"--demo"}, O::Run, "", true, false, -1, 30.0, 0},
        {"frames and fps at the range ends", {"--demo", "--frames", "1", "--fps", "1000"}, O::Run, "", true, false, 1,
         1000.0, 0},
        {"file with snapshots", {"--snapshot", "0:a.png", "clip.avi", "--snapshot", "7:b.png", "--fps", "1"}, O::Run,
         "clip.avi", false, false, -1, 1.0, 2},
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
        EXPECT_EQ(parsed.options.fps, c.fps) << c.name;
        EXPECT_EQ(parsed.options.snapshots.size(), c.snapshots) << c.name;
    }
}

}  // namespace
