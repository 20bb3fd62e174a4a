/*
 * Reads the command line into ReplayOptions and holds the texts the tool prints about itself. The
 * parser runs in two stages: a loop takes the arguments one by one and checks each value alone,
 * then the checks after it judge combinations, so the order of the options does not matter to
 * them. A problem becomes a Fail outcome with status 2, which the caller hands to reportFailure.
 * That function prints the text and returns the status, so that callers can report and leave in
 * one statement.
 */
#include "replay/ReplayOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/OffsetsText.h"
#include "platform/FramePacer.h"
#include "replay/FrameRecorder.h"

namespace camduel {

using namespace camduel::platform;

namespace {

// One literal, joined from adjacent strings and printed with fputs, so its percent signs stand as
// written and need no doubling. Its numbers are typed by hand: a change to demoHeadlessFrames, the
// default fps or the accepted ranges has to be repeated here.
const char* const usageText =
    "Usage: camduel-replay [options] INPUT\n"
    "       camduel-replay [options] --demo\n"
    "       camduel-replay [options] --camera DEVICE\n"
    "\n"
    "Runs the camduel game on camera frames that do not come from a webcam.\n"
    "\n"
    "INPUT is a video file (anything OpenCV's video reader opens) or an image\n"
    "sequence given as a printf pattern, e.g. 'frames/f_%04d.png', numbered\n"
    "from 0 or 1; a pattern holds one number, %d or %u with at most a 0 flag\n"
    "and a one-digit width, and no other '%' (not even %%).\n"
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
    "  --camera DEVICE   play on a live camera instead of INPUT, in the window:\n"
    "                    a device path such as /dev/video2 or an index (2)\n"
    "  --calibration     start with the calibration view on (Tab toggles it)\n"
    "  --offsets R0,R1,R2,R3,R4,R5:B0,B1,B2,B3,B4,B5\n"
    "                    start with these red and blue rule offsets instead of\n"
    "                    zeros (each a multiple of 5 from -1000 to 1000, as the\n"
    "                    adjust keys set them); a replay of a recording needs\n"
    "                    the offsets it was recorded with to give the same\n"
    "                    results\n"
    "  --record PATTERN  write every camera frame the game processes, as it\n"
    "                    received it (320x240 after resampling), as a PNG file\n"
    "                    named by the printf pattern, e.g. 'session/f_%05d.png'\n"
    "                    (numbered from 0; the folder is created); replaying\n"
    "                    PATTERN gives the same results as the recorded run.\n"
    "                    The pattern ends in '.png' (lower case) and has its\n"
    "                    number in the file name. A folder that already holds\n"
    "                    a file the pattern names is refused, so a recording\n"
    "                    never mixes with older frames\n"
    "  --match N         play a match to N hits (a whole number of at least 1):\n"
    "                    each shot scores one point with its first hit, the\n"
    "                    first to N wins and later hits score nothing until a\n"
    "                    rematch (key m in the window); the window shows the\n"
    "                    score and the JSON lines gain its keys (below)\n"
    "  --version         show the version\n"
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
    "files started during that frame, in order). With --match, after sounds:\n"
    "hitsToWin, redScore, blueScore (points so far) and winner (\"none\", \"red\"\n"
    "or \"blue\").\n"
    "\n"
    "An option given twice counts with its last value; two inputs, or two\n"
    "--snapshot for one frame, are refused. Image sequences may mix sizes and\n"
    "greyscale, colour, RGBA and 16-bit PNGs.\n"
    "\n"
    "Exit status: 0 when the input was replayed; 2 for bad arguments, an input\n"
    "or camera that cannot be read, a --record folder that already holds a file\n"
    "of the pattern, or a snapshot target found unusable at start-up (folder\n"
    "missing or not writable, no image writer for its extension); 1 when a\n"
    "snapshot or a recorded frame could not be written (a recording failure ends\n"
    "the recording with one error line; the tool carries on and exits with 1 at\n"
    "the end), when a snapshot's frame never came (input ended, Escape, window\n"
    "closed), or when standard output could not be written (quietly when the\n"
    "reader has gone); 3 when a frame in the middle of the input cannot be read\n"
    "(\"frame N unreadable\") or an image sequence stops at a missing number while\n"
    "a later file of it exists (\"frame N missing\"); the lines before it are\n"
    "kept; 130 and 143 when SIGINT or SIGTERM end a headless run (after a whole\n"
    "last line).\n";

// Takes plain decimal digits only and leaves value alone when it refuses, so a caller's default
// survives.
bool parseInt(const std::string& text, int& value) {
    // strtol would skip leading blanks and accept a sign; requiring a digit first refuses ' 5',
    // '+5' and '-5'.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and never clears it, so a stale value would
    // refuse a good number.
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The end check refuses trailing text, as in '12a'. The limit of 1000000000 lies below the
    // largest 32-bit int, so the cast below cannot overflow, and adding one to a frame number
    // cannot either.
    if (text.empty() || *end != '\0' || errno != 0 || parsed < 0 || parsed > 1000000000L) return false;
    value = static_cast<int>(parsed);
    return true;
}

// A number within the range a paced source accepts (1 to 1000).
bool parseFramesPerSecond(const std::string& text, double& fps) {
    char* end = nullptr;
    fps = std::strtod(text.c_str(), &end);
    // A number is in range when clamping leaves it unchanged: 0.5 would be moved, so it is
    // refused. NaN equals nothing, itself included, and is refused too. fps is overwritten even on
    // refusal, which does no harm as the parse then fails as a whole.
    return !text.empty() && *end == '\0' && clampFramesPerSecond(fps) == fps;
}

}  // namespace

std::string failureText(const ReplayFailure& failure) {
    std::string text = "camduel-replay: " + failure.message + "\n";
    // Both conditions are needed: checkRecordTarget uses status 2 with pointToHelp off, and
    // statuses 1 and 3 come from a run whose command line was accepted.
    if (failure.status == 2 && failure.pointToHelp) text += "Try 'camduel-replay --help'.\n";
    return text;
}

int reportFailure(const ReplayFailure& failure) {
    std::fputs(failureText(failure).c_str(), stderr);
    return failure.status;
}

const char* replayUsage() { return usageText; }

std::string replayVersionLine() { return std::string("camduel-replay ") + CAMDUEL_VERSION + "\n"; }

ParsedArguments parseReplayArguments(int argc, const char* const* argv) {
    ParsedArguments parsed;
    // Marks the shared result as failed and returns a copy of it, so each refusal is a single
    // return statement. Options read so far stay in the result, but they are complete only when
    // the outcome is Run. pointToHelp keeps its default of true.
    auto fail = [&parsed](std::string message) {
        parsed.outcome = ParsedArguments::Outcome::Fail;
        parsed.failure = {2, std::move(message)};
        return parsed;
    };
    ReplayOptions& options = parsed.options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        // An option that takes a value must be listed here as well as in the chain below;
        // otherwise value stays empty and the real value is read as the next argument.
        if (arg == "--frames" || arg == "--fps" || arg == "--snapshot" || arg == "--camera" || arg == "--offsets" ||
            arg == "--record" || arg == "--match") {
            if (i + 1 >= argc) return fail(arg + " needs a value");
            // The next argument is taken whatever it looks like: in '--frames --demo' the value is
            // '--demo', which parseInt then refuses.
            value = argv[++i];
        }
        if (arg == "--help" || arg == "-h") {
            parsed.outcome = ParsedArguments::Outcome::ShowHelp;
            return parsed;
        } else if (arg == "--version") {
            parsed.outcome = ParsedArguments::Outcome::ShowVersion;
            return parsed;
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            // Since 0 is refused and parseInt admits no negatives, a negative frames after the
            // loop can only mean that --frames was not given.
            if (!parseInt(value, options.frames) || options.frames < 1)
                return fail("--frames needs a whole number of at least 1");
        } else if (arg == "--match") {
            if (!parseInt(value, options.matchHitsToWin) || options.matchHitsToWin < 1)
                return fail("--match needs a whole number of at least 1");
        } else if (arg == "--fps") {
            if (!parseFramesPerSecond(value, options.fps)) return fail("--fps needs a number from 1 to 1000");
        } else if (arg == "--snapshot") {
            // The first colon splits the value, so the file name may hold more of them:
            // '12:a:b.png' is frame 12 and file 'a:b.png'. '12:' is refused, because nothing
            // follows the colon.
            const size_t colon = value.find(':');
            int frame = 0;
            if (colon == std::string::npos || !parseInt(value.substr(0, colon), frame) || colon + 1 == value.size())
                return fail("--snapshot needs FRAME:FILE.png, e.g. 12:shot.png");
            // emplace does not overwrite: for a frame already in the map it returns false, which
            // is how the duplicate is noticed.
            if (!options.snapshots.emplace(frame, value.substr(colon + 1)).second)
                return fail("more than one --snapshot for frame " + std::to_string(frame));
        } else if (arg == "--camera") {
            if (value.empty()) return fail("--camera needs a device path such as /dev/video2 or an index");
            options.camera = value;
        } else if (arg == "--calibration") {
            options.calibration = true;
        } else if (arg == "--offsets") {
            const core::ParsedOffsets offsets = core::parseOffsetsText(value);
            if (!offsets.ok) return fail("--offsets: " + offsets.problem);
            options.redOffsets = offsets.red;
            options.blueOffsets = offsets.blue;
            // Kept apart from the values, since six zeros are valid offsets and could not show
            // whether the option was given.
            options.offsetsGiven = true;
        } else if (arg == "--record") {
            // Only the form of the pattern is judged here; whether its folder already holds such
            // files is left to checkRecordTarget, which looks at the disk.
            const std::string problem = recordPatternProblem(value);
            if (!problem.empty()) return fail("--record: " + problem);
            // An empty recordPattern means no recording, here and wherever the options are used.
            options.recordPattern = value;
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            return fail("unknown option '" + arg + "'");
        } else if (options.input.empty()) {
            options.input = arg;
        } else {
            return fail("more than one input given ('" + options.input + "' and '" + arg + "')");
        }
    }
    // The camera is settled first, because the test for exactly one input further down knows only
    // INPUT and --demo and would refuse a camera alone. Headless is refused here, so the early
    // return skips no snapshot check that could matter.
    if (!options.camera.empty()) {
        if (options.demo || !options.input.empty())
            return fail("--camera is the input; drop " +
                        (options.demo ? std::string("--demo") : "'" + options.input + "'"));
        if (options.headless) return fail("--camera needs the window; drop --headless");
        return parsed;
    }
    // The two sides are equal in just the wrong cases: demo with an input (true and true), and
    // neither of them (false and false).
    if (options.demo == !options.input.empty()) return fail("give exactly one input: a file, a pattern, or --demo");
    if (options.headless && !options.snapshots.empty()) return fail("--snapshot needs the window; drop --headless");
    // Done after the loop, so '--demo --headless' and '--headless --demo' both get 330 frames and
    // an explicit --frames wins in either order.
    if (options.demo && options.headless && options.frames < 0) options.frames = demoHeadlessFrames;
    return parsed;
}

}  // namespace camduel
