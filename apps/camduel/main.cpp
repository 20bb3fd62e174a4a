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
    // --help and --version answer before anything needs a display.
    if (const std::optional<std::string> answer = commandLineAnswer(argc, argv)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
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
    if (chosenCamera != nullptr && *chosenCamera != '\0') {
        startApp(new WithStartOffsets<ChosenCameraApp>(startOffsets, chosenCamera));
    } else {
        startApp(new WithStartOffsets<DuelApp>(startOffsets));
    }
    return 0;
}
