#pragma once

// Shared scaffolding for the core game's tests: camera pictures built in
// plain RGB (boxes, pixels and filled polygons), a game fed with them one
// step each, and the names of the sounds a step started. Nothing here needs a
// display, a sound device, a camera or a thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/DuelGame.h"

using namespace camduel;
using namespace camduel::core;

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

// Presses the keys in turn and returns everything they wrote.
inline std::string pressKeys(DuelGame& game, const std::string& keys) {
    std::string text;
    for (char key : keys) text += consoleText(game.keyPressed(static_cast<unsigned char>(key)));
    return text;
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

    DuelGame game;
};
