// A small application on the real frame for the process tests. It reports
// each step of the exit sequence and every mouse position it is given on
// standard output, optionally sets a background colour in update, and draws
// the whole 1024x768 picture in one colour and one-pixel marks in draw.
//
//   framework_probe_app [--background R G B] [--fill R G B] [--mark X Y]...
//                   [--mode M] [--display-string S]
//
// After the fifth finished display pass it prints "window 0x<id>" (the X
// window it draws into), "double buffered 0|1" and "drawn".

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/BaseApp.h"
#include "framework/DrawState.h"
#include "framework/Events.h"
#include "framework/ExitHooks.h"
#include "framework/Runner.h"
#include "framework/Window.h"

using namespace camduel::framework;

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void closeSound() { say("sound closed"); }

void onExitEvent(EventArgs&) { say("exit event"); }

struct Mark {
    int x, y;
};

class ProbeApp : public BaseApp {
public:
    ~ProbeApp() override { say("app destroyed"); }

    void setup() override { say("setup"); }

    void update() override {
        if (hasBackground) setBackgroundColor(background[0], background[1], background[2]);
    }

    void draw() override {
        if (hasFill) {
            glColor3ub(static_cast<GLubyte>(fill[0]), static_cast<GLubyte>(fill[1]), static_cast<GLubyte>(fill[2]));
            glBegin(GL_QUADS);
            glVertex2f(0.0f, 0.0f);
            glVertex2f(1024.0f, 0.0f);
            glVertex2f(1024.0f, 768.0f);
            glVertex2f(0.0f, 768.0f);
            glEnd();
        }
        glColor3ub(255, 0, 0);
        glBegin(GL_QUADS);
        for (const Mark& m : marks) {
            // The unit square whose top-left corner is (x, y): exactly one
            // window pixel under the pixel projection.
            glVertex2f(static_cast<float>(m.x), static_cast<float>(m.y));
            glVertex2f(static_cast<float>(m.x + 1), static_cast<float>(m.y));
            glVertex2f(static_cast<float>(m.x + 1), static_cast<float>(m.y + 1));
            glVertex2f(static_cast<float>(m.x), static_cast<float>(m.y + 1));
        }
        glEnd();
        if (++drawCount == 5) {
            std::printf("window 0x%lx\n", static_cast<unsigned long>(glXGetCurrentDrawable()));
            std::printf("double buffered %d\n", glutGet(GLUT_WINDOW_DOUBLEBUFFER));
            say("drawn");
        }
    }

    void exit() override { say("exit hook"); }

    void keyPressed(int key) override {
        std::printf("keyPressed %d\n", key);
        std::fflush(stdout);
    }

    void mouseMoved(int x, int y) override {
        std::printf("mouseMoved %d %d\n", x, y);
        std::fflush(stdout);
    }

    void mousePressed(int x, int y, int button) override {
        std::printf("mousePressed %d %d %d\n", x, y, button);
        std::fflush(stdout);
    }

    bool hasBackground = false;
    int background[3] = {0, 0, 0};
    bool hasFill = false;
    int fill[3] = {0, 0, 0};
    std::vector<Mark> marks;
    int drawCount = 0;
};

int toInt(const char* text) { return static_cast<int>(std::strtol(text, nullptr, 10)); }

}  // namespace

int main(int argc, char** argv) {
    auto* app = new ProbeApp();
    int mode = windowed;
    const char* displayString = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--background") == 0 && i + 3 < argc) {
            app->hasBackground = true;
            for (int c = 0; c < 3; ++c) app->background[c] = toInt(argv[++i]);
        } else if (std::strcmp(argv[i], "--fill") == 0 && i + 3 < argc) {
            app->hasFill = true;
            for (int c = 0; c < 3; ++c) app->fill[c] = toInt(argv[++i]);
        } else if (std::strcmp(argv[i], "--mark") == 0 && i + 2 < argc) {
            Mark m;
            m.x = toInt(argv[++i]);
            m.y = toInt(argv[++i]);
            app->marks.push_back(m);
        } else if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
            mode = toInt(argv[++i]);
        } else if (std::strcmp(argv[i], "--display-string") == 0 && i + 1 < argc) {
            displayString = argv[++i];
        } else {
            std::fprintf(stderr, "framework_probe_app: unknown argument %s\n", argv[i]);
            return 2;
        }
    }

    setSoundSystemCloser(closeSound);
    coreEvents.exit.addListener(onExitEvent);

    GlutWindow window;
    if (displayString != nullptr) window.setDisplayString(displayString);
    openMainWindow(window, 1024, 768, mode);
    startApp(app);
    return 0;
}
