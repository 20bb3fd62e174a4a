/*
 * Turns each call into a line of text, so a test can compare a whole run with an expected list.
 * Hooks called on the application object append entries such as "keyPressed(97)", while listeners
 * on the global coreEvents append the same text behind "event ", which keeps the two routes apart
 * in one ordered list. Both hold the caller's journal by reference, so it has to outlive the
 * object and stay alive until clearCoreEvents has run.
 */
#pragma once

// An application object and event listeners that write every call into one
// shared journal, so tests can check which calls happened and in what order.

#include <string>
#include <vector>

#include "framework/BaseApp.h"
#include "framework/Events.h"

using namespace camduel::framework;

using Journal = std::vector<std::string>;

class RecordingApp : public BaseApp {
public:
    explicit RecordingApp(Journal& journal) : journal(journal) {}
    // Writes to the journal while the object is being destroyed, so declare the journal before the
    // app when both are locals.
    ~RecordingApp() override { journal.push_back("app destroyed"); }

    void setup() override { journal.push_back("setup"); }
    void update() override { journal.push_back("update"); }
    void draw() override { journal.push_back("draw"); }
    void exit() override { journal.push_back("exit"); }
    void windowResized(int w, int h) override { add("windowResized", w, h); }
    void keyPressed(int key) override { add("keyPressed", key); }
    void keyReleased(int key) override { add("keyReleased", key); }
    void mouseMoved(int x, int y) override { add("mouseMoved", x, y); }
    void mouseDragged(int x, int y, int b) override { add("mouseDragged", x, y, b); }
    void mousePressed(int x, int y, int b) override { add("mousePressed", x, y, b); }
    // Spelled out because add() needs at least one value; the brackets tell this overload from the
    // one that logs "mouseReleased(3,4,0)".
    void mouseReleased() override { journal.push_back("mouseReleased()"); }
    void mouseReleased(int x, int y, int b) override { add("mouseReleased", x, y, b); }

private:
    template <class... Ints>
    void add(const char* name, Ints... values) {
        std::string line = name;
        const char* sep = "(";
        // The first value gets the opening bracket and later ones a comma: 3, 4, 0 after
        // "mouseDragged" gives "mouseDragged(3,4,0". An empty pack would not compile here.
        for (int v : {values...}) {
            line += sep + std::to_string(v);
            sep = ",";
        }
        journal.push_back(line + ")");
    }

    Journal& journal;
};

// Adds a journaling listener to every core event; clear() removes all
// listeners again.
inline void listenToCoreEvents(Journal& journal) {
    auto plain = [&journal](const char* name) {
        // The returned listener copies the name pointer, because it runs long after this call has
        // ended; pass string literals, which live as long as the program.
        return [&journal, name](EventArgs&) { journal.push_back(std::string("event ") + name); };
    };
    coreEvents.setup.addListener(plain("setup"));
    coreEvents.update.addListener(plain("update"));
    coreEvents.draw.addListener(plain("draw"));
    coreEvents.exit.addListener(plain("exit"));
    coreEvents.windowResized.addListener([&journal](ResizeEventArgs& a) {
        journal.push_back("event windowResized(" + std::to_string(a.width) + "," + std::to_string(a.height) + ")");
    });
    auto key = [&journal](const char* name) {
        return [&journal, name](KeyEventArgs& a) {
            journal.push_back(std::string("event ") + name + "(" + std::to_string(a.key) + ")");
        };
    };
    coreEvents.keyPressed.addListener(key("keyPressed"));
    coreEvents.keyReleased.addListener(key("keyReleased"));
    auto mouse = [&journal](const char* name) {
        return [&journal, name](MouseEventArgs& a) {
            journal.push_back(std::string("event ") + name + "(" + std::to_string(a.x) + "," + std::to_string(a.y) +
                              "," + std::to_string(a.button) + ")");
        };
    };
    coreEvents.mouseMoved.addListener(mouse("mouseMoved"));
    coreEvents.mouseDragged.addListener(mouse("mouseDragged"));
    coreEvents.mousePressed.addListener(mouse("mousePressed"));
    coreEvents.mouseReleased.addListener(mouse("mouseReleased"));
}

// Empties the same events that listenToCoreEvents fills, so an event added there belongs here too.
// Listeners added by other code go as well.
inline void clearCoreEvents() {
    coreEvents.setup.clear();
    coreEvents.update.clear();
    coreEvents.draw.clear();
    coreEvents.exit.clear();
    coreEvents.windowResized.clear();
    coreEvents.keyPressed.clear();
    coreEvents.keyReleased.clear();
    coreEvents.mouseMoved.clear();
    coreEvents.mouseDragged.clear();
    coreEvents.mousePressed.clear();
    coreEvents.mouseReleased.clear();
}
