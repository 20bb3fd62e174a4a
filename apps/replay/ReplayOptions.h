#pragma once

// camduel-replay's command line: the options, their usage text and a parser
// that reports a bad command line as a result (it prints nothing and never
// ends the program), so the tool decides what to do with it.

#include <array>
#include <map>
#include <string>

namespace camduel {

// Camera frames a headless demo runs for unless --frames is given.
constexpr int demoHeadlessFrames = 330;

struct ReplayOptions {
    std::string input;  // file or printf pattern; empty with --demo
    bool demo = false;
    bool headless = false;
    int frames = -1;  // < 0: until the input ends
    double fps = 30.0;
    std::map<int, std::string> snapshots;  // camera frame -> PNG file
    std::string camera;                    // --camera: a live camera (path or index) instead of INPUT
    bool calibration = false;              // start with the calibration view on
    bool offsetsGiven = false;             // start with the offsets below instead of zeros
    std::array<int, 6> redOffsets{};
    std::array<int, 6> blueOffsets{};
    std::string recordPattern;  // --record: printf pattern of the PNG files; empty: no recording
    int matchHitsToWin = 0;     // --match: at least 1 plays a match to that many hits; 0: none
};

// Why the tool stops short, and with which exit status: 2 for bad arguments
// or an unreadable input, 1 for trouble writing output, 3 for an input that
// breaks off part-way.
struct ReplayFailure {
    int status = 2;
    std::string message;
    // With status 2, whether a line pointing at --help follows: not when the
    // command line is right and the trouble lies on disk.
    bool pointToHelp = true;
};

// The lines the tool prints on standard error for a failure, ending in a
// newline; a bad command line (status 2) also points at --help.
[[nodiscard]] std::string failureText(const ReplayFailure& failure);
// Prints failureText on standard error; returns the failure's exit status.
int reportFailure(const ReplayFailure& failure);

// The text --help prints.
const char* replayUsage();
// The line --version prints, ending in a newline.
std::string replayVersionLine();

struct ParsedArguments {
    enum class Outcome { Run, ShowHelp, ShowVersion, Fail };
    Outcome outcome = Outcome::Run;
    ReplayOptions options;  // complete when the outcome is Run
    ReplayFailure failure;  // set when the outcome is Fail
};

// Reads argv[1..argc-1] from left to right: --help ends the reading with
// ShowHelp, --version with ShowVersion, the first problem ends it with Fail.
ParsedArguments parseReplayArguments(int argc, const char* const* argv);

}  // namespace camduel
