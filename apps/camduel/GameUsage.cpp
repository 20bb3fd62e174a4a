/*
 * Reads the command line into a GameCommandLine and supplies the texts that go with it; printing
 * and exiting are left to the caller. readGameCommandLine returns at the first argument that
 * settles the run, so nothing after it is looked at. An earlier --match keeps its number when
 * --help follows, so a caller has to test answer and problem before using matchHitsToWin.
 */
#include "camduel/GameUsage.h"

#include <cerrno>
#include <cstdlib>

namespace camduel {

namespace {

// The keys are spelled out here rather than built from DesktopControls.h, so a key changed there
// has to be changed here too.
const char* const usageText =
    "Usage: camduel [--match N] [--help | --version]\n"
    "\n"
    "A laser duel for two players in front of a webcam: one holds a red object,\n"
    "the other a blue one. Each aims with the sharpest point of its outline.\n"
    "\n"
    "Options:\n"
    "  --match N        play a match: each shot that hits scores one point (once,\n"
    "                   however long it stays on the opponent), the first to N\n"
    "                   points wins (N a whole number of at least 1); the score\n"
    "                   shows at the top left, and m starts a rematch\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "Keys:\n"
    "  1 2 3 4 5 6      raise the red colour rule's offsets 0 to 5 by 5\n"
    "  q w e r t y      lower them\n"
    "  a s d f g h      raise the blue colour rule's offsets 0 to 5 by 5\n"
    "  z x c v b n      lower them\n"
    "  u                undo the last change of the offsets\n"
    "  [                print all twelve offsets\n"
    "  p                open the camera's settings window (qv4l2, when installed)\n"
    "  m                in a match, a rematch: both scores back to 0\n"
    "  Tab              calibration view on or off; there a left click widens\n"
    "                   the red rule to pass the clicked pixels, a right click\n"
    "                   the blue rule\n"
    "  F11              full screen on or off\n"
    "  Escape           quit (closing the window quits too)\n"
    "\n"
    "Environment:\n"
    "  CAMDUEL_CAMERA   the camera to use instead of the first: a device path\n"
    "                   such as /dev/video2 or an index (v4l2-ctl --list-devices\n"
    "                   lists them)\n"
    "  CAMDUEL_OFFSETS  the offsets to start with instead of zeros, as\n"
    "                   R0,R1,R2,R3,R4,R5:B0,B1,B2,B3,B4,B5 (multiples of 5,\n"
    "                   as camduel-replay --offsets takes them)\n"
    "\n"
    "The manual: man camduel\n";

// Digits only, from 1 to a billion: no sign, no spaces, no fraction.
bool parseHitsToWin(const std::string& text, int& hits) {
    // strtol would skip leading blanks and take a sign, so " 5" and "+5" are turned away by their
    // first character.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    char* end = nullptr;
    // strtol reports overflow through errno and does not clear it on success, so an old error
    // would otherwise count against a good number.
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The end pointer catches a tail: "5x" stops at the x and "2.5" at the dot. The upper bound
    // keeps the cast to int from overflowing where long is wider.
    if (*end != '\0' || errno != 0 || parsed < 1 || parsed > 1000000000L) return false;
    hits = static_cast<int>(parsed);
    return true;
}

}  // namespace

const char* gameUsage() { return usageText; }

std::string gameVersionLine() { return std::string("camduel ") + CAMDUEL_VERSION + "\n"; }

GameCommandLine readGameCommandLine(int argc, const char* const* argv) {
    GameCommandLine line;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            line.answer = std::string(gameUsage());
            return line;
        }
        if (arg == "--version") {
            line.answer = gameVersionLine();
            return line;
        }
        if (arg == "--match") {
            if (i + 1 >= argc) {
                line.problem = "--match needs a value";
                return line;
            }
            // The increment uses up the value, whatever it looks like: in "--match --help" the
            // second word is taken as the number and refused, not answered.
            if (!parseHitsToWin(argv[++i], line.matchHitsToWin)) {
                // An earlier --match may have set this: "--match 5 --match x" would otherwise be
                // refused with 5 still in place.
                line.matchHitsToWin = 0;
                line.problem = "--match needs a whole number of at least 1";
                return line;
            }
        }
    }
    return line;
}

std::string refusalText(const std::string& problem) { return "camduel: " + problem + "\nTry 'camduel --help'.\n"; }

}  // namespace camduel
