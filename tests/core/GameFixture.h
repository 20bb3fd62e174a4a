#pragma once

// Shared scaffolding for the core game's tests: camera pictures built in
// plain RGB (boxes, pixels and filled polygons), a game fed with them one
// step each, the names of the sounds a step started, the game's actions as
// data for tables of cases, and panel words of the tests' own. Nothing here
// needs a display, a sound device, a camera or a thread; no front end's key
// table either: the core knows actions, not keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/DuelGame.h"
#include "tests/lib/GameTestAccess.h"

using namespace camduel;
using namespace camduel::core;
// The one way to set a game's state directly (tests/lib/GameTestAccess.h).
using Access = camduel::core::GameTestAccess;

// An RGB colour as the camera sees it.
struct Colour {
    int r, g, b;
};

// A 320x240 camera picture, three bytes per pixel, top row first.
struct Picture {
    static constexpr int width = DuelGame::frameWidth;
    static constexpr int height = DuelGame::frameHeight;
    std::vector<unsigned char> rgb = std::vector<unsigned char>(3 * width * height, 0);

    Picture& fill(Colour c) { return box(0, 0, width, height, c); }
    Picture& pixel(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return *this;
        unsigned char* p = &rgb[3 * (width * y + x)];
        p[0] = static_cast<unsigned char>(c.r);
        p[1] = static_cast<unsigned char>(c.g);
        p[2] = static_cast<unsigned char>(c.b);
        return *this;
    }
    // Columns x .. x + w - 1 and rows y .. y + h - 1, clipped to the picture.
    Picture& box(int x, int y, int w, int h, Colour c) {
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column) pixel(column, row, c);
        return *this;
    }
    // The pixels whose centres the closed polygon encloses (even-odd rule).
    Picture& polygon(const std::vector<Point>& corners, Colour c) {
        for (int row = 0; row < height; ++row) {
            const double y = row + 0.5;
            std::vector<double> crossings;
            for (size_t i = 0; i < corners.size(); ++i) {
                const Point& a = corners[i];
                const Point& b = corners[(i + 1) % corners.size()];
                if ((a.y <= y) == (b.y <= y)) continue;
                crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                for (int column = static_cast<int>(std::ceil(crossings[i] - 0.5)); column + 0.5 < crossings[i + 1];
                     ++column)
                    pixel(column, row, c);
            }
        }
        return *this;
    }
    RgbView view() const { return RgbView{rgb.data(), width, height, 3 * width}; }
    Colour at(int x, int y) const {
        const unsigned char* p = &rgb[3 * (width * y + x)];
        return Colour{p[0], p[1], p[2]};
    }
};

constexpr Colour kRed{200, 30, 0};
constexpr Colour kBlue{10, 40, 200};
constexpr Colour kBackdrop{90, 140, 90};
constexpr Colour kPatch{60, 110, 12};  // no rule passes it

// The eyedropper's fixture picture (tests/lib/EyedropperClicks.h): backdrop,
// a red box, a small red square, a blue box and a patch no rule passes.
inline Picture eyedropperPicture() {
    Picture p;
    p.fill(kBackdrop);
    p.box(30, 50, 90, 60, kRed);
    p.box(150, 30, 20, 20, kRed);
    p.box(200, 100, 80, 70, kBlue);
    p.box(200, 20, 20, 20, kPatch);
    return p;
}

inline std::vector<std::string> soundNames(const StepSounds& sounds) {
    std::vector<std::string> names;
    for (Sound s : sounds) names.push_back(soundFileName(s));
    return names;
}

// The console text of input results, as a front end writes it: each line
// followed by a line end.
inline std::string consoleText(const InputResult& result) {
    std::string text;
    for (const std::string& line : result.consoleLines) text += line + "\n";
    return text;
}

// One of the game's actions, as data, so a table of cases can list a
// sequence of them.
struct Action {
    enum class Kind { adjust, reset, print, undo, toggleCalibration, pick, cameraSettings };
    Kind kind = Kind::print;
    PlayerId player = PlayerId::red;
    int index = 0;  // adjust: the offset
    OffsetStep step = OffsetStep::raise;
    int windowX = 0, windowY = 0;  // pick: the point in the 1024x768 window
};
inline Action raiseOffset(PlayerId player, int index) {
    return Action{Action::Kind::adjust, player, index, OffsetStep::raise, 0, 0};
}
inline Action lowerOffset(PlayerId player, int index) {
    return Action{Action::Kind::adjust, player, index, OffsetStep::lower, 0, 0};
}
inline Action redUp(int index) { return raiseOffset(PlayerId::red, index); }
inline Action redDown(int index) { return lowerOffset(PlayerId::red, index); }
inline Action blueUp(int index) { return raiseOffset(PlayerId::blue, index); }
inline Action blueDown(int index) { return lowerOffset(PlayerId::blue, index); }
inline Action resetAll() { return Action{Action::Kind::reset, PlayerId::red, 0, OffsetStep::raise, 0, 0}; }
inline Action printAll() { return Action{Action::Kind::print, PlayerId::red, 0, OffsetStep::raise, 0, 0}; }
inline Action undoLast() { return Action{Action::Kind::undo, PlayerId::red, 0, OffsetStep::raise, 0, 0}; }
inline Action toggleView() {
    return Action{Action::Kind::toggleCalibration, PlayerId::red, 0, OffsetStep::raise, 0, 0};
}
inline Action pickAt(PlayerId player, int windowX, int windowY) {
    return Action{Action::Kind::pick, player, 0, OffsetStep::raise, windowX, windowY};
}
inline Action cameraSettings() {
    return Action{Action::Kind::cameraSettings, PlayerId::red, 0, OffsetStep::raise, 0, 0};
}

using Actions = std::vector<Action>;
// The same action n times.
inline Actions times(int n, const Action& action) { return Actions(static_cast<size_t>(std::max(n, 0)), action); }
// Sequences one after the other.
inline Actions join(std::initializer_list<Actions> parts) {
    Actions all;
    for (const Actions& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline InputResult apply(DuelGame& game, const Action& action) {
    switch (action.kind) {
        case Action::Kind::adjust: return game.adjustOffset(action.player, action.index, action.step);
        case Action::Kind::reset: return game.resetOffsets();
        case Action::Kind::print: return game.printOffsets();
        case Action::Kind::undo: return game.undo();
        case Action::Kind::toggleCalibration: return game.toggleCalibration();
        case Action::Kind::pick: return game.pickColour(action.player, action.windowX, action.windowY);
        case Action::Kind::cameraSettings: return DuelGame::askCameraSettings();
    }
    return InputResult();
}

// Does the actions in turn and returns everything they wrote.
inline std::string run(DuelGame& game, const Actions& actions) {
    std::string text;
    for (const Action& action : actions) text += consoleText(apply(game, action));
    return text;
}

// Words of the tests' own for the calibration panel: keys named as a
// keyboard front end names them (the desktop's words are its own business,
// tested with its key table), so the panel's lines read as they always have.
inline PanelWords keyPanelWords() {
    const char* raiseKeys[playerCount] = {"123456", "asdfgh"};
    const char* lowerKeys[playerCount] = {"qwerty", "zxcvbn"};
    PanelWords words;
    for (PlayerId id : playerIds) {
        const int p = indexOf(id);
        std::string up, down;
        for (int k = 0; k < colour_rule::comparisonCount; ++k) {
            words.raiseControl[p][k] = std::string("'") + raiseKeys[p][k] + "'";
            words.lowerControl[p][k] = std::string("'") + lowerKeys[p][k] + "'";
            up += (k ? " " : "") + std::string(1, raiseKeys[p][k]);
            down += (k ? " " : "") + std::string(1, lowerKeys[p][k]);
        }
        words.controlsLine[p] = "keys " + up + " up, " + down + " down";
    }
    words.pickHint = "; left click widens red, right click blue";
    words.pointHint = "point at the picture to read a pixel; Tab returns to the game";
    words.startBefore = "to start with these offsets: --offsets ";
    words.startAfter = "; press 0 to reset them all";
    return words;
}

// A packed 320x240 RGB frame as the view step() takes.
inline RgbView viewOf(const std::vector<unsigned char>& rgb) {
    return RgbView{rgb.data(), DuelGame::frameWidth, DuelGame::frameHeight, 3 * DuelGame::frameWidth};
}

// The grey mask value at a camera pixel; each is 0 or 255.
inline bool maskSet(const std::vector<std::uint8_t>& mask, int x, int y) {
    const std::uint8_t v = mask[static_cast<size_t>(DuelGame::frameWidth * y + x)];
    EXPECT_TRUE(v == 0 || v == 255) << "mask pixel is neither 0 nor 255";
    return v == 255;
}

class GameTest : public ::testing::Test {
protected:
    // One step with the picture; returns the sounds it started.
    std::vector<std::string> deliver(const Picture& picture) { return soundNames(game.step(picture.view())); }

    // The players, for setting up positions through Access.
    Player& red() { return Access::red(game); }
    Player& blue() { return Access::blue(game); }

    DuelGame game;
};
