#pragma once

// camduel's command line: --help and --version answer without opening a
// window, --match N plays a match to N hits, a bad --match value is refused
// as camduel-replay refuses a bad option, and any other argument is ignored.

#include <optional>
#include <string>

namespace camduel {

// The exit status of a refused command line, as camduel-replay's.
constexpr int badCommandLineStatus = 2;

// The text --help prints: the keys, the options, the environment variables
// and where the manual is.
const char* gameUsage();
// The line --version prints, ending in a newline.
std::string gameVersionLine();

// What a command line asks for.
struct GameCommandLine {
    // To print on standard output instead of running the game: the usage
    // for --help, the version line for --version.
    std::optional<std::string> answer;
    // Non-empty: the command line is refused for this reason.
    std::string problem;
    // At least 1: play a match to that many hits; 0: no match.
    int matchHitsToWin = 0;
};

// Reads argv[1..argc-1] from left to right: --help or --version ends the
// reading with its answer, a bad --match value with its problem; a later
// --match counts over an earlier one.
GameCommandLine readGameCommandLine(int argc, const char* const* argv);

// The lines a refused command line prints on standard error, ending in a
// newline: the problem, then a pointer to --help.
std::string refusalText(const std::string& problem);

}  // namespace camduel
