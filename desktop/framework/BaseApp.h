#pragma once

namespace camduel::framework {

// Base of every application object driven by the frame. Each hook's base
// version does nothing; the frame calls them from its GLUT callbacks.
class BaseApp {
public:
    virtual ~BaseApp() = default;

    virtual void setup() {}
    virtual void update() {}
    virtual void draw() {}
    virtual void exit() {}
    virtual void windowResized(int width, int height) {
        (void)width;
        (void)height;
    }
    virtual void keyPressed(int key) { (void)key; }
    virtual void keyReleased(int key) { (void)key; }
    virtual void mouseMoved(int x, int y) {
        (void)x;
        (void)y;
    }
    virtual void mouseDragged(int x, int y, int button) {
        (void)x;
        (void)y;
        (void)button;
    }
    virtual void mousePressed(int x, int y, int button) {
        (void)x;
        (void)y;
        (void)button;
    }
    virtual void mouseReleased() {}
    virtual void mouseReleased(int x, int y, int button) {
        (void)x;
        (void)y;
        (void)button;
    }
    // The pointer left the window.
    virtual void mouseExited() {}

    int mouseX = 0;
    int mouseY = 0;
};

}  // namespace camduel::framework
