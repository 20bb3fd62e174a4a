/*
 * Runs the game without a window and writes one JSON line per camera frame. Each turn of the loop
 * waits for a frame, updates the game, optionally records the frame's pixels and prints the state
 * together with the sounds that the observer collected. The stream and sound set-up comes before
 * the game object is built, and the sound system is closed after that object is gone.
 */
#include "src/replay/HeadlessReplay.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileNames.h"
#include "platform/SoundPlayer.h"
#include "src/DuelApp.h"
#include "src/replay/FrameJson.h"
#include "src/replay/FrameRecorder.h"
#include "src/replay/ReplayInput.h"
#include "src/replay/ReplayStart.h"

namespace camduel {

using namespace camduel::frame;
using namespace camduel::platform;
using namespace camduel::vision;

int runHeadless(const ReplayOptions& options) {
    // Mix without a sound card, so every sound the game starts is reported
    // whatever devices the machine has; SDL's disk driver is left alone for
    // those who want the mix in a file.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver == nullptr || std::strcmp(driver, "disk") != 0) setenv("SDL_AUDIODRIVER", "dummy", 1);

    // The JSON stream keeps standard output to itself; the game's log lines
    // go to standard error.
    std::fflush(stdout);
    // The duplicate must be taken before dup2 points standard output at standard error, or the way
    // to the real output would be lost. The flush above sends text already buffered to its old
    // destination.
    const int jsonFd = dup(STDOUT_FILENO);
    FILE* json = jsonFd >= 0 ? fdopen(jsonFd, "w") : nullptr;
    if (json == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        return reportFailure({1, "cannot set up the output streams"});
    }

    std::vector<std::string> sounds;
    SoundPlayer::setPlayObserver([&sounds](const std::string& path) { sounds.push_back(baseName(path)); });

    int status = 0;
    std::optional<FrameRecorder> recorder;
    if (!options.recordPattern.empty()) recorder.emplace(options.recordPattern);
    {
        DuelApp app;
        app.grabber.setFrameSource(makeReplaySource(options, false));
        app.grabber.setLockstep(true);
        app.setup();
        applyStartSettings(app, options);
        if (!app.grabber.isOpen()) {
            status = 2;
        } else {
            int frame = 0;
            while (options.frames < 0 || frame < options.frames) {
                if (!app.grabber.waitForFrame(60000)) {
                    // A finished source is the normal end and leaves the status at 0; only a
                    // silent one counts as a failure.
                    if (!app.grabber.sourceFinished()) {
                        status = reportFailure({1, "no frame arrived for a minute; giving up"});
                    }
                    break;
                }
                // Emptied before the update, so the list holds just the sounds this update starts.
                sounds.clear();
                app.update();
                // An update without a new frame prints nothing and does not count towards the
                // frame limit.
                if (!app.grabber.hasNewFrame()) continue;
                if (recorder)
                    recorder->record(app.grabber.getFramePixels(), app.grabber.getWidth(), app.grabber.getHeight());
                std::fprintf(json, "%s\n", frameJson(frame, app, sounds).c_str());
                ++frame;
            }
        }
        SoundPlayer::setPlayObserver(nullptr);
    }
    SoundPlayer::closeSoundSystem();
    // Closing flushes the buffered lines, so a write error may show up only here. An earlier
    // non-zero status is kept.
    if (std::fclose(json) != 0) status = status ? status : 1;
    if (recorder && recorder->failed()) status = status ? status : 1;
    return status;
}

}  // namespace camduel
