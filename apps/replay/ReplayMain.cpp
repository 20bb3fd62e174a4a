// camduel-replay: runs the game on recorded or synthetic camera frames.
//
// The game itself reads no command line and uses a webcam; this tool feeds
// the same game object, through the grabber's frame-source seam, from a video
// file, an image sequence, a built-in synthetic duel or a chosen live camera,
// either in the game's own window or headless with one JSON line per camera
// frame, and can record the frames the game processed.

#include <cstdio>
#include <optional>

#include "framework/Runner.h"
#include "framework/Window.h"
#include "platform/CaptureLog.h"
#include "replay/HeadlessReplay.h"
#include "replay/ReplayInput.h"
#include "replay/ReplayOptions.h"
#include "replay/ReplayWindowApp.h"

using namespace camduel::framework;
using namespace camduel::platform;
using namespace camduel;

int main(int argc, char** argv) {
    // Before anything opens a camera or a recording: OpenCV's own warnings
    // stay off the console unless the user asked for them.
    camduel::platform::quietCaptureLog();
    const ParsedArguments parsed = parseReplayArguments(argc, argv);
    if (parsed.outcome == ParsedArguments::Outcome::ShowHelp) {
        std::fputs(replayUsage(), stdout);
        return 0;
    }
    if (parsed.outcome == ParsedArguments::Outcome::ShowVersion) {
        std::fputs(replayVersionLine().c_str(), stdout);
        return 0;
    }
    if (parsed.outcome == ParsedArguments::Outcome::Fail) return reportFailure(parsed.failure);
    const ReplayOptions& options = parsed.options;
    if (!options.camera.empty()) {
        if (const std::optional<ReplayFailure> failure = probeCamera(options.camera)) return reportFailure(*failure);
    } else if (!options.demo) {
        if (const std::optional<ReplayFailure> failure = probeInput(options.input)) return reportFailure(*failure);
    }
    if (const std::optional<ReplayFailure> failure = checkSnapshotTargets(options)) return reportFailure(*failure);
    if (const std::optional<ReplayFailure> failure = checkRecordTarget(options)) return reportFailure(*failure);
    if (options.headless) return runHeadless(options);

    GlutWindow window;
    openMainWindow(window, 1024, 768, windowed);
    startApp(new ReplayWindowApp(options));
    return 0;
}
