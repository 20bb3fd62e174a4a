// camduel-replay: runs the game on recorded or synthetic camera frames.
//
// The game itself reads no command line and always uses the webcam; this
// tool feeds the same game object, through the grabber's frame-source seam,
// from a video file, an image sequence or a built-in synthetic duel, either
// in the game's own window or headless with one JSON line per camera frame.

#include <cstdio>
#include <optional>

#include "frame/Runner.h"
#include "frame/Window.h"
#include "src/replay/HeadlessReplay.h"
#include "src/replay/ReplayInput.h"
#include "src/replay/ReplayOptions.h"
#include "src/replay/ReplayWindowApp.h"

using namespace camduel::frame;
using namespace camduel::platform;
using namespace camduel::vision;
using namespace camduel;

int main(int argc, char** argv) {
    const ParsedArguments parsed = parseReplayArguments(argc, argv);
    if (parsed.outcome == ParsedArguments::Outcome::ShowHelp) {
        std::fputs(replayUsage(), stdout);
        return 0;
    }
    if (parsed.outcome == ParsedArguments::Outcome::Fail) return reportFailure(parsed.failure);
    const ReplayOptions& options = parsed.options;
    if (!options.demo) {
        if (const std::optional<ReplayFailure> failure = probeInput(options.input)) return reportFailure(*failure);
    }
    if (const std::optional<ReplayFailure> failure = checkSnapshotTargets(options)) return reportFailure(*failure);
    if (options.headless) return runHeadless(options);

    GlutWindow window;
    openMainWindow(window, 1024, 768, windowed);
    startApp(new ReplayWindowApp(options));
    return 0;
}
