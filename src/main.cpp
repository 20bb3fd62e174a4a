#include "frame/Runner.h"
#include "frame/Window.h"
#include "src/DuelApp.h"

int main() {
    GlutWindow window;
    openMainWindow(window, 1024, 768, windowed);
    startApp(new DuelApp());
    return 0;
}
