#pragma once

// The game's picture as data: everything a front end draws for one display
// pass, in drawing order, so a renderer only walks it.
//
// Provides: DuelScene and its parts: rectangles, outlines (filled under the
// even-odd rule, or stroked as closed lines), line segments and text lines,
// colours as 0xRRGGBB, all fully opaque.
// Relies on: core/Geometry and the C++17 library.
// Limits: the outlines and the picture point into the game that built the
// scene and stay valid until that game next changes (a step, an input or the
// next scene); a copied game builds its own scene before it is read.

#include <cstddef>
#include <string>
#include <vector>

#include "core/Geometry.h"

namespace camduel::core {

struct SceneRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    int colour = 0;
};

// A closed outline: filled (the region it encloses under the even-odd rule)
// or drawn as a closed line of lineWidth window pixels.
struct SceneOutline {
    const Point* points = nullptr;  // x and y are used
    std::size_t pointCount = 0;
    int colour = 0;
    bool filled = true;
    float lineWidth = 1.0f;
};

struct SceneSegment {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    int colour = 0;
    float lineWidth = 1.0f;  // window pixels
};

// One line of text, the top of its glyphs at (x, y) in window pixels.
struct SceneText {
    std::string text;
    float x = 0.0f, y = 0.0f;
    int colour = 0;
};

// Where a front end may write lines of its own (the page's timings), or
// nowhere when not shown: each line right-aligned at `right`, the first one's
// glyph tops at `top`, the next lineHeight lower.
struct SceneTextPlace {
    bool shown = false;
    float right = 0.0f, top = 0.0f, lineHeight = 0.0f;
    int colour = 0;
};

struct DuelScene {
    // The window is cleared to this colour first.
    int backgroundColour = 0;

    // In camera pixels, each drawn magnified by cameraToWindow (320x240
    // camera pixels fill the 1024x768 window), in this order:
    float cameraToWindow = 1.0f;
    // A 320x240 RGB picture covering the camera area, or none.
    const unsigned char* picture = nullptr;
    int pictureWidth = 0, pictureHeight = 0;
    // Changes whenever the picture's pixels do.
    unsigned pictureVersion = 0;
    std::vector<SceneRect> cameraRects;  // filled
    std::vector<SceneOutline> outlines;
    std::vector<SceneSegment> segments;

    // Then in window pixels, over everything above:
    std::vector<SceneRect> windowRects;  // filled
    std::vector<SceneText> texts;
    SceneTextPlace frontEndText;
};

}  // namespace camduel::core
