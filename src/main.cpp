/*
 * Opens a 1024 by 768 window, then hands a new DuelApp to the frame library's loop.
 */
#include "frame/Runner.h"
#include "frame/Window.h"
#include "src/DuelApp.h"

using namespace camduel::frame;
using namespace camduel::platform;
using namespace camduel::vision;
using namespace camduel;

int main() {
    GlutWindow window;
    openMainWindow(window, 1024, 768, windowed);
    startApp(new DuelApp());
    return 0;
}
