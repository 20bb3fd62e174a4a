/*
 * Gives the inherited grabber a source for one named camera at construction, so the base setup
 * opens that device, then logs the rejected value if it did not open.
 */
#include "camduel/ChosenCameraApp.h"

#include <memory>
#include <utility>

#include "framework/Log.h"
#include "platform/CameraSource.h"

namespace camduel {

using namespace camduel::framework;
using namespace camduel::platform;

ChosenCameraApp::ChosenCameraApp(std::string chosen) : device(std::move(chosen)) {
    // Uses the member, since the parameter has been moved from by now.
    grabber.setFrameSource(std::make_unique<CameraSource>(device));
}

void ChosenCameraApp::setup() {
    DuelApp::setup();
    if (!grabber.isOpen())
        logMessage(LOG_ERROR, "CAMDUEL_CAMERA='%s' names no camera that opens (see v4l2-ctl --list-devices)",
                   device.c_str());
}

}  // namespace camduel
