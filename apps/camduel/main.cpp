#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "camduel/ChosenCameraApp.h"
#include "camduel/DuelApp.h"
#include "camduel/GameUsage.h"
#include "camduel/StartOffsets.h"
#include "framework/Runner.h"
#include "framework/Window.h"
#include "platform/CaptureLog.h"

using namespace camduel::framework;
using namespace camduel::platform;
using namespace camduel;

int main(int argc, char** argv) {
    // --help and --version answer, and a bad --match is refused, before
    // anything needs a display.
    const GameCommandLine commandLine = readGameCommandLine(argc, argv);
    if (commandLine.answer) {
        std::fputs(commandLine.answer->c_str(), stdout);
        return 0;
    }
    if (!commandLine.problem.empty()) {
        std::fputs(refusalText(commandLine.problem).c_str(), stderr);
        return badCommandLineStatus;
    }
    // Before anything opens the camera: OpenCV's own warnings stay off the
    // console unless the user asked for them through OPENCV_LOG_LEVEL.
    camduel::platform::quietCaptureLog();
    // CAMDUEL_OFFSETS may give the rule offsets to start with.
    const StartOffsets startOffsets = startOffsetsFromEnvironment();
    GlutWindow window;
    openMainWindow(window, 1024, 768, windowed);
    // The player may pick another camera than the first by path or index;
    // an empty value counts as not set.
    const char* chosenCamera = std::getenv("CAMDUEL_CAMERA");
    DuelApp* app = nullptr;
    if (chosenCamera != nullptr && *chosenCamera != '\0') {
        app = new WithStartOffsets<ChosenCameraApp>(startOffsets, chosenCamera);
    } else {
        app = new WithStartOffsets<DuelApp>(startOffsets);
    }
    app->matchHitsToWin = commandLine.matchHitsToWin;
    startApp(app);
    return 0;
}
