#include "replay/HeadlessReplay.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "camduel/DuelApp.h"
#include "core/FrameJson.h"
#include "platform/FileNames.h"
#include "platform/FileWrite.h"
#include "platform/SoundPlayer.h"
#include "replay/FrameRecorder.h"
#include "replay/ReplayInput.h"
#include "replay/ReplayStart.h"

namespace camduel {

using namespace camduel::framework;
using namespace camduel::platform;

namespace {

// Set by SIGINT or SIGTERM; the run stops after the line it is writing.
volatile sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) { stopSignal = signal; }

}  // namespace

int runHeadless(const ReplayOptions& options) {
    // Mix without a sound card, so every sound the game starts is reported
    // whatever devices the machine has; SDL's disk driver is left alone for
    // those who want the mix in a file.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver == nullptr || std::strcmp(driver, "disk") != 0) setenv("SDL_AUDIODRIVER", "dummy", 1);

    // The JSON stream keeps standard output to itself; the game's log lines
    // go to standard error. Each line is one unbuffered write, so whatever
    // ends the run leaves only whole lines behind.
    std::fflush(stdout);
    const int jsonFd = dup(STDOUT_FILENO);
    if (jsonFd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        return reportFailure({1, "cannot set up the output streams"});
    }

    // Interrupt and terminate finish the line being written, then end the
    // run with the usual 128 + signal status.
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    std::vector<std::string> sounds;
    SoundPlayer::setPlayObserver([&sounds](const std::string& path) { sounds.push_back(baseName(path)); });

    std::optional<FrameRecorder> recorder;
    if (!options.recordPattern.empty()) recorder.emplace(options.recordPattern);

    int status = 0;
    int frame = 0;
    int quietSeconds = 0;  // waited in a row for the next frame
    {
        DuelApp app;
        app.grabber.setFrameSource(makeReplaySource(options, false));
        app.grabber.setLockstep(true);
        app.matchHitsToWin = options.matchHitsToWin;
        app.setup();
        applyStartSettings(app, options);
        if (!app.grabber.isOpen()) {
            status = 2;
        } else {
            while ((options.frames < 0 || frame < options.frames) && stopSignal == 0) {
                if (!app.grabber.waitForFrame(1000)) {
                    if (app.grabber.sourceFinished()) {
                        const std::string failure = app.grabber.sourceFailure();
                        if (!failure.empty())
                            status = reportFailure(
                                {3, failure + "; replay stopped after " + std::to_string(frame) + " frames"});
                        break;
                    }
                    if (++quietSeconds >= 60) {
                        status = reportFailure({1, "no frame arrived for a minute; giving up"});
                        break;
                    }
                    continue;
                }
                quietSeconds = 0;
                sounds.clear();
                app.update();
                if (!app.grabber.hasNewFrame()) continue;
                if (recorder)
                    recorder->record(app.grabber.getFramePixels(), app.grabber.getWidth(), app.grabber.getHeight());
                const std::string line = core::frameJson(frame, app.game, sounds) + "\n";
                if (!writeAll(jsonFd, line.data(), line.size())) {
                    // A reader that has gone (| head) is no error of ours to
                    // explain; anything else is.
                    if (errno != EPIPE)
                        reportFailure({1, std::string("cannot write to standard output: ") + std::strerror(errno)});
                    status = 1;
                    break;
                }
                ++frame;
            }
        }
        SoundPlayer::setPlayObserver(nullptr);
    }
    SoundPlayer::closeSoundSystem();
    if (close(jsonFd) != 0 && status == 0) {
        status = reportFailure({1, std::string("cannot write to standard output: ") + std::strerror(errno)});
    }
    if (recorder && recorder->failed() && status == 0) status = 1;
    if (stopSignal != 0 && status == 0) {
        reportFailure({0, std::string(stopSignal == SIGINT ? "interrupted" : "terminated") + " after " +
                              std::to_string(frame) + " frames"});
        status = 128 + stopSignal;
    }
    return status;
}

}  // namespace camduel
