#include "camduel/GameUsage.h"

namespace camduel {

namespace {

const char* const usageText =
    "Usage: camduel [--help | --version]\n"
    "\n"
    "A laser duel for two players in front of a webcam: one holds a red object,\n"
    "the other a blue one. Each aims with the sharpest point of its outline.\n"
    "\n"
    "Keys:\n"
    "  1 2 3 4 5 6      raise the red colour rule's offsets 0 to 5 by 5\n"
    "  q w e r t y      lower them\n"
    "  a s d f g h      raise the blue colour rule's offsets 0 to 5 by 5\n"
    "  z x c v b n      lower them\n"
    "  u                undo the last change of the offsets\n"
    "  [                print all twelve offsets\n"
    "  p                open the camera's settings window (qv4l2, when installed)\n"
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

}  // namespace

const char* gameUsage() { return usageText; }

std::string gameVersionLine() { return std::string("camduel ") + CAMDUEL_VERSION + "\n"; }

std::optional<std::string> commandLineAnswer(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") return std::string(gameUsage());
        if (arg == "--version") return gameVersionLine();
    }
    return std::nullopt;
}

}  // namespace camduel
