/*
 * Turns the command line into a ReplayOptions value, a request for help, or a failure with exit
 * status 2. The loop judges arguments one by one and stops at the first bad one; rules that
 * involve several options wait until the loop has ended, so options may come in any order. Parsing
 * prints nothing: the caller passes a failure to reportFailure(), which writes it to standard
 * error and returns the status to exit with.
 */
#include "src/replay/ReplayOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/FramePacer.h"

namespace camduel {

using namespace camduel::platform;

namespace {

const char* const kUsage =
    "Usage: camduel-replay [options] INPUT\n"
    "       camduel-replay [options] --demo\n"
    "\n"
    "Runs the camduel game on camera frames that do not come from a webcam.\n"
    "\n"
    "INPUT is a video file (anything OpenCV's video reader opens) or an image\n"
    "sequence given as a printf pattern, e.g. 'frames/f_%04d.png'.\n"
    "\n"
    "Options:\n"
    "  --demo            use the built-in synthetic duel instead of INPUT: a red\n"
    "                    and a blue wedge that move, turn, aim, fire and hit\n"
    "  --headless        no window: process every frame as fast as possible and\n"
    "                    print one JSON object per camera frame on standard\n"
    "                    output (log lines go to standard error; sounds are\n"
    "                    mixed silently)\n"
    "  --frames N        stop after N camera frames (the demo is endless in a\n"
    "                    window and 330 frames long headless unless given)\n"
    "  --fps F           frame rate in the window when the input carries none\n"
    "                    (1 to 1000, default 30)\n"
    "  --snapshot N:FILE save the window as a PNG file right after camera frame\n"
    "                    N (0-based) has been drawn; may be given several times\n"
    "                    for different frames; needs the window\n"
    "  --help            show this text\n"
    "\n"
    "In the window the game runs at the input's frame rate and every calibration\n"
    "key works as in the game; Escape or closing the window ends the replay, and\n"
    "so does the end of the input.\n"
    "\n"
    "JSON keys, one object per camera frame: frame (0-based), redBlobs, blueBlobs\n"
    "(blob counts after the aim step), redAim, blueAim, redShot, blueShot (each\n"
    "[x, y, z], floats printed so they read back exactly; null for a value that\n"
    "is not finite), redHit, blueHit, shotCountdown, redCentroids, blueCentroids\n"
    "([[x, y], ...] of the blobs left after the aim step) and sounds (the sound\n"
    "files started during that frame, in order).\n"
    "\n"
    "An option given twice counts with its last value; two inputs, or two\n"
    "--snapshot for one frame, are refused. Image sequences may mix sizes and\n"
    "greyscale, colour, RGBA and 16-bit PNGs.\n"
    "\n"
    "Exit status: 0 when the input was replayed; 2 for bad arguments, an input\n"
    "that cannot be read, or a snapshot target found unusable at start-up\n"
    "(folder missing or not writable, no image writer for its extension); 1 when a\n"
    "snapshot could not be written or its frame never came (input ended, Escape,\n"
    "window closed) or standard output could not be written (quietly when the\n"
    "reader has gone); 3 when a frame in the middle of the input cannot be read\n"
    "(\"frame N unreadable\"; the lines before it are kept); 130 and 143 when\n"
    "SIGINT or SIGTERM end a headless run (after a whole last line).\n";

// Accepts plain decimal digits up to 1000000000, which fits a 32-bit int, and leaves `value` alone
// on failure.
bool parseInt(const std::string& text, int& value) {
    // strtol would skip leading blanks and take a sign, so " 5", "+5" and "-5" are refused here.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so for "12x" `end` points at the x and
    // the text is refused.
    if (text.empty() || *end != '\0' || errno != 0 || parsed < 0 || parsed > 1000000000L) return false;
    value = static_cast<int>(parsed);
    return true;
}

// A number within the range a paced source accepts (1 to 1000).
bool parseFramesPerSecond(const std::string& text, double& fps) {
    char* end = nullptr;
    fps = std::strtod(text.c_str(), &end);
    // A rate counts as valid when clamping does not change it: 25 stays 25, while 0.5 would become
    // 1 and is refused. NaN fails too, since it equals nothing, itself included.
    return !text.empty() && *end == '\0' && clampFramesPerSecond(fps) == fps;
}

}  // namespace

std::string failureText(const ReplayFailure& failure) {
    std::string text = "camduel-replay: " + failure.message + "\n";
    // Status 2 stands for bad arguments or unusable input, where the help text is of use; failures
    // during a run get no hint.
    if (failure.status == 2) text += "Try 'camduel-replay --help'.\n";
    return text;
}

// Returns the status so that callers can report and leave in one statement.
int reportFailure(const ReplayFailure& failure) {
    std::fputs(failureText(failure).c_str(), stderr);
    return failure.status;
}

const char* replayUsage() { return kUsage; }

ParsedArguments parseReplayArguments(int argc, const char* const* argv) {
    ParsedArguments parsed;
    // Marks the shared result as failed and returns a copy of it, so each check can end the parse
    // with a single return.
    auto fail = [&parsed](std::string message) {
        parsed.outcome = ParsedArguments::Outcome::Fail;
        parsed.failure = {2, std::move(message)};
        return parsed;
    };
    ReplayOptions& options = parsed.options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        if (arg == "--frames" || arg == "--fps" || arg == "--snapshot") {
            // The next argument is taken as the value whatever it looks like: "--frames --demo"
            // fails as a bad number, not as a missing value.
            if (i + 1 >= argc) return fail(arg + " needs a value");
            value = argv[++i];
        }
        if (arg == "--help" || arg == "-h") {
            // Help ends the parse at once: mistakes after it go unnoticed, but a mistake before it
            // is reported instead.
            parsed.outcome = ParsedArguments::Outcome::ShowHelp;
            return parsed;
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            if (!parseInt(value, options.frames) || options.frames < 1)
                return fail("--frames needs a whole number of at least 1");
        } else if (arg == "--fps") {
            if (!parseFramesPerSecond(value, options.fps)) return fail("--fps needs a number from 1 to 1000");
        } else if (arg == "--snapshot") {
            // Only the first colon separates, so "12:a:b.png" means frame 12 and the file
            // "a:b.png".
            const size_t colon = value.find(':');
            int frame = 0;
            if (colon == std::string::npos || !parseInt(value.substr(0, colon), frame) || colon + 1 == value.size())
                return fail("--snapshot needs FRAME:FILE.png, e.g. 12:shot.png");
            // emplace does not replace an existing entry, and the key is the number, so "1:a.png"
            // and "01:b.png" clash.
            if (!options.snapshots.emplace(frame, value.substr(colon + 1)).second)
                return fail("more than one --snapshot for frame " + std::to_string(frame));
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return fail("unknown option '" + arg + "'");
        } else if (options.input.empty()) {
            // An empty argument leaves the input empty and so counts as none given.
            options.input = arg;
        } else {
            return fail("more than one input given ('" + options.input + "' and '" + arg + "')");
        }
    }
    // The two sides are equal when both sources are given or neither is; both cases are refused.
    if (options.demo == !options.input.empty()) return fail("give exactly one input: a file, a pattern, or --demo");
    if (options.headless && !options.snapshots.empty()) return fail("--snapshot needs the window; drop --headless");
    // A negative count means that no limit was given. An explicit --frames is at least 1, so it is
    // never overwritten here.
    if (options.demo && options.headless && options.frames < 0) options.frames = kDemoHeadlessFrames;
    return parsed;
}

}  // namespace camduel
