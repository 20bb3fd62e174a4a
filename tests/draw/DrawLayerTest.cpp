// The drawing layer in a real GLUT window (Mesa), checked pixel by pixel in
// the back buffer.

#include <cmath>
#include <string>
#include <vector>

#include <GL/glu.h>
#include <gtest/gtest.h>

#include "GlTestWindow.h"
#include "platform/Draw.h"
#include "platform/Screenshot.h"

using namespace camduel::platform;

using drawtest::Rgb;
using drawtest::rgbFromHex;
using drawtest::Snapshot;
using drawtest::toString;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1000;
constexpr int kClearGrey = 100;
const Rgb kBackground{kClearGrey, kClearGrey, kClearGrey};

class DrawLayer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        ASSERT_TRUE(drawtest::openTestWindow(kWidth, kHeight, whyNot)) << whyNot;
        drawtest::beginPass(kClearGrey);
        fillShapes();
        strokeWidth(1.0f);
    }
};

struct Probe {
    int x, y;
    bool inside;
};

void expectProbes(const Snapshot& shot, const std::vector<Probe>& probes, const Rgb& colour,
                  const std::string& caseName) {
    for (const Probe& p : probes) {
        const Rgb seen = shot.at(p.x, p.y);
        if (p.inside) {
            EXPECT_EQ(seen, colour) << caseName << ": (" << p.x << "," << p.y << ") should be " << toString(colour)
                                    << ", is " << toString(seen);
        } else {
            EXPECT_EQ(seen, kBackground) << caseName << ": (" << p.x << "," << p.y << ") should be background, is "
                                         << toString(seen);
        }
    }
}

TEST_F(DrawLayer, SetColorHexGivesExactOpaqueColours) {
    struct Case {
        const char* name;
        int hex;
        Rgb expected;
    };
    const Case cases[] = {
        {"black", 0x000000, {0, 0, 0}},
        {"white", 0xFFFFFF, {255, 255, 255}},
        {"pure red", 0xFF0000, {255, 0, 0}},
        {"pure green", 0x00FF00, {0, 255, 0}},
        {"pure blue", 0x0000FF, {0, 0, 255}},
        {"distinct channels", 0x123456, {0x12, 0x34, 0x56}},
        {"dark blue", 0x151B54, {0x15, 0x1B, 0x54}},
        {"orange", 0xE56717, {0xE5, 0x67, 0x17}},
        {"bits above 24 ignored", 0x7F123456, {0x12, 0x34, 0x56}},
    };
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    for (const Case& c : cases) {
        drawtest::beginPass(kClearGrey);
        glClearColor(0.4f, 0.4f, 0.4f, 0.0f);  // transparent clear, so alpha 1 must come from the colour
        glClear(GL_COLOR_BUFFER_BIT);
        setColorHex(c.hex);
        rectShape(10, 10, 20, 20);
        Snapshot shot;
        EXPECT_EQ(shot.at(20, 20), c.expected) << c.name << ": got " << toString(shot.at(20, 20));
        if (alphaBits > 0) {
            EXPECT_EQ(shot.alphaAt(20, 20), 255) << c.name;
        }
    }
}

TEST_F(DrawLayer, RectangleFilledOrOutlined) {
    // Corners at whole pixels for the fill (pixel centres are safely in or
    // out); half pixels for the outline so each edge runs through one row or
    // column of pixel centres.
    struct Case {
        const char* name;
        bool filling;
        float x, y, w, h;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"filled covers exactly its area",
         true,
         100,
         100,
         50,
         40,
         {{100, 100, true},
          {149, 100, true},
          {100, 139, true},
          {149, 139, true},
          {125, 120, true},
          {99, 120, false},
          {150, 120, false},
          {125, 99, false},
          {125, 140, false}}},
        {"outline draws the four edges only",
         false,
         100.5f,
         100.5f,
         50,
         40,
         {{125, 100, true},
          {125, 140, true},
          {100, 120, true},
          {150, 120, true},
          {125, 120, false},
          {102, 102, false},
          {148, 138, false},
          {125, 99, false},
          {125, 141, false}}},
    };
    const Rgb colour = rgbFromHex(0x151B54);
    for (const Case& c : cases) {
        drawtest::beginPass(kClearGrey);
        c.filling ? fillShapes() : outlineShapes();
        EXPECT_EQ(isFillingShapes(), c.filling) << c.name;
        setColorHex(0x151B54);
        rectShape(c.x, c.y, c.w, c.h);
        Snapshot shot;
        expectProbes(shot, c.probes, colour, c.name);
    }
}

TEST_F(DrawLayer, LineSegmentWidthInWindowPixels) {
    // A horizontal segment across x 20..220; which rows light up depends on
    // the width. Width 1 on a row of pixel centres lights that row; width 2
    // on a pixel boundary lights the row on each side of it.
    struct Case {
        const char* name;
        float width;
        float y;
        std::vector<int> litRows;
        std::vector<int> darkRows;
    };
    const Case cases[] = {
        {"width 1", 1.0f, 200.5f, {200}, {199, 201}},
        {"width 2", 2.0f, 200.0f, {199, 200}, {198, 201}},
    };
    const Rgb colour = rgbFromHex(0xFF0000);
    for (const Case& c : cases) {
        drawtest::beginPass(kClearGrey);
        setColorHex(0xFF0000);
        strokeWidth(c.width);
        lineSegment(20, c.y, 220, c.y);
        strokeWidth(1.0f);
        Snapshot shot;
        for (int row : c.litRows) {
            EXPECT_EQ(shot.count(colour, 25, row, 215, row + 1), 190) << c.name << " row " << row;
        }
        for (int row : c.darkRows) {
            EXPECT_EQ(shot.count(colour, 0, row, kWidth, row + 1), 0) << c.name << " row " << row;
        }
        // Nothing beyond the end points.
        EXPECT_EQ(shot.count(colour, 0, 190, 15, 210), 0) << c.name;
        EXPECT_EQ(shot.count(colour, 225, 190, 300, 210), 0) << c.name;
    }
}

// A U shape: a square 100..200 with a notch 130..170 cut from the top down
// to y 170. A fan from the first vertex would cover the notch.
std::vector<std::pair<float, float>> uShape(bool reversed) {
    std::vector<std::pair<float, float>> v = {{100, 100}, {130, 100}, {130, 170}, {170, 170},
                                              {170, 100}, {200, 100}, {200, 200}, {100, 200}};
    if (reversed) return {v.rbegin(), v.rend()};
    return v;
}

// A five-pointed star drawn as one self-crossing path around (300, 300):
// its inner pentagon is enclosed twice.
std::vector<std::pair<float, float>> pentagram() {
    std::vector<std::pair<float, float>> v;
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 4.0 * M_PI / 5.0;
        v.push_back({static_cast<float>(300 + 150 * std::cos(a)), static_cast<float>(300 + 150 * std::sin(a))});
    }
    return v;
}

// One path running around a square and then around a smaller square inside
// it, the same way round: the inner square is enclosed twice.
std::vector<std::pair<float, float>> nestedLoops() {
    return {{400, 100}, {480, 100}, {480, 180}, {400, 180}, {410, 110}, {470, 110}, {470, 170}, {410, 170}};
}

// One path running twice around the same square: every inner point is
// enclosed twice. Its turns all go the same way, which GLU would otherwise
// take for a convex polygon and fill as a fan.
std::vector<std::pair<float, float>> squareTracedTwice() {
    return {{600, 100}, {680, 100}, {680, 180}, {600, 180}, {600, 100}, {680, 100}, {680, 180}, {600, 180}};
}

TEST_F(DrawLayer, FilledShapesFollowTheOddRule) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> vertices;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"concave U, one way round",
         uShape(false),
         {{115, 150, true},
          {185, 150, true},
          {150, 185, true},
          {150, 130, false},
          {150, 165, false},
          {99, 150, false},
          {201, 150, false}}},
        {"concave U, other way round",
         uShape(true),
         {{115, 150, true}, {185, 150, true}, {150, 185, true}, {150, 130, false}, {150, 165, false}}},
        {"self-crossing star leaves its doubly enclosed centre empty",
         pentagram(),
         {{300, 300, false},
          {300, 170, true},
          {300, 380, false},
          {186, 263, true},
          {414, 263, true},
          {300, 255, false}}},
        {"path looping twice leaves the twice-enclosed square empty",
         nestedLoops(),
         {{440, 140, false}, {440, 105, true}, {475, 140, true}, {440, 175, true}, {485, 140, false}}},
        {"square traced twice is enclosed twice everywhere: nothing filled",
         squareTracedTwice(),
         {{640, 140, false}, {605, 105, false}, {675, 175, false}}},
    };
    const Rgb colour = rgbFromHex(0xE56717);
    for (const Case& c : cases) {
        drawtest::beginPass(kClearGrey);
        fillShapes();
        setColorHex(0xE56717);
        testing::internal::CaptureStdout();
        shapeBegin();
        for (const auto& v : c.vertices) shapeVertex(v.first, v.second);
        shapeEnd(true);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log, "") << c.name;
        Snapshot shot;
        expectProbes(shot, c.probes, colour, c.name);
    }
}

TEST_F(DrawLayer, OutlinedShapeDrawsTheBoundaryOnly) {
    // Square 600.5..700.5 (edges through pixel centres) given as four
    // vertices; the left edge exists only when the shape is closed.
    struct Case {
        const char* name;
        bool closed;
        bool leftEdgeLit;
    };
    const Case cases[] = {
        {"closed joins the last vertex to the first", true, true},
        {"open leaves the last edge out", false, false},
    };
    const Rgb colour = rgbFromHex(0x00FFFF);
    for (const Case& c : cases) {
        drawtest::beginPass(kClearGrey);
        outlineShapes();
        setColorHex(0x00FFFF);
        shapeBegin();
        shapeVertex(600.5f, 100.5f);
        shapeVertex(700.5f, 100.5f);
        shapeVertex(700.5f, 200.5f);
        shapeVertex(600.5f, 200.5f);
        shapeEnd(c.closed);
        fillShapes();
        Snapshot shot;
        EXPECT_EQ(shot.at(650, 100), colour) << c.name << " top edge";
        EXPECT_EQ(shot.at(700, 150), colour) << c.name << " right edge";
        EXPECT_EQ(shot.at(650, 200), colour) << c.name << " bottom edge";
        EXPECT_EQ(shot.at(600, 150) == colour, c.leftEdgeLit) << c.name << " left edge";
        EXPECT_EQ(shot.count(colour, 603, 103, 698, 198), 0) << c.name << ": inside must stay empty";
    }
}

TEST_F(DrawLayer, TessellationErrorIsLoggedAndDrawingGoesOn) {
    // A coordinate beyond the tessellator's range (an infinite one here,
    // since the layer takes floats) is reported and clamped by GLU.
    const std::string expected = std::string("ERROR: tessError: ") +
                                 reinterpret_cast<const char*>(gluErrorString(GLU_TESS_COORD_TOO_LARGE)) + "\n";

    fillShapes();
    setColorHex(0xFFFFFF);
    testing::internal::CaptureStdout();
    shapeBegin();
    shapeVertex(800, 100);
    shapeVertex(INFINITY, 100);
    shapeVertex(850, 150);
    shapeEnd(true);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(expected), std::string::npos) << "log was: " << log;

    // The next rectangle and the next shape draw normally.
    setColorHex(0x123456);
    rectShape(10, 600, 40, 40);
    testing::internal::CaptureStdout();
    shapeBegin();
    shapeVertex(100, 600);
    shapeVertex(140, 600);
    shapeVertex(140, 640);
    shapeVertex(100, 640);
    shapeEnd(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Snapshot shot;
    EXPECT_EQ(shot.at(30, 620), rgbFromHex(0x123456));
    EXPECT_EQ(shot.at(120, 620), rgbFromHex(0x123456));
}

TEST_F(DrawLayer, ShapeBeginDiscardsAnUnfinishedShape) {
    setColorHex(0xFFFFFF);
    testing::internal::CaptureStdout();
    shapeBegin();
    shapeVertex(900, 700);
    shapeVertex(1000, 700);
    shapeVertex(1000, 800);  // never ended
    shapeBegin();
    shapeVertex(100, 700);
    shapeVertex(150, 700);
    shapeVertex(150, 750);
    shapeVertex(100, 750);
    shapeEnd(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "dropping a shape is not an error";
    Snapshot shot;
    const Rgb white{255, 255, 255};
    EXPECT_EQ(shot.at(125, 725), white);
    EXPECT_EQ(shot.count(white, 850, 650, 1050, 850), 0) << "the unfinished shape leaked into the next one";
}

TEST_F(DrawLayer, DegenerateShapesDrawNothingAndLogNothing) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> vertices;
    };
    const Case cases[] = {
        {"no vertex", {}},
        {"one vertex", {{300, 300}}},
        {"two vertices", {{300, 300}, {400, 400}}},
        {"three collinear vertices", {{300, 300}, {350, 350}, {400, 400}}},
    };
    const Rgb white{255, 255, 255};
    for (const Case& c : cases) {
        drawtest::beginPass(kClearGrey);
        fillShapes();
        setColorHex(0xFFFFFF);
        testing::internal::CaptureStdout();
        shapeBegin();
        for (const auto& v : c.vertices) shapeVertex(v.first, v.second);
        shapeEnd(true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
        Snapshot shot;
        EXPECT_EQ(shot.count(white), 0) << c.name;
    }
}

TEST_F(DrawLayer, MatrixHelpersTransformLaterDrawing) {
    setColorHex(0xFFFFFF);
    pushMatrix();
    translateBy(200, 300);
    scaleBy(2, 3);
    rectShape(10, 10, 10, 10);  // -> (220, 330) .. (240, 360)
    popMatrix();
    rectShape(10, 10, 10, 10);  // untransformed again
    Snapshot shot;
    const Rgb white{255, 255, 255};
    EXPECT_EQ(shot.count(white, 215, 325, 245, 365), 20 * 30);
    EXPECT_EQ(shot.count(white, 5, 5, 25, 25), 10 * 10);
}

TEST_F(DrawLayer, WindowReadBackGivesRgbRowsTopFirst) {
    // Distinct colours in three corners and an odd width, so a flipped,
    // mirrored or padded read shows.
    setColorHex(0xFF0000);
    rectShape(0, 0, 4, 3);
    setColorHex(0x0000FF);
    rectShape(kWidth - 4, kHeight - 3, 4, 3);
    setColorHex(0x00FF00);
    rectShape(0, kHeight - 3, 4, 3);
    Snapshot shot;

    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {{"whole window", kWidth, kHeight}, {"odd-width lower-left part", 333, 201}};
    for (const Case& c : cases) {
        GLint alignmentBefore = 0, alignmentAfter = 0;
        glPixelStorei(GL_PACK_ALIGNMENT, 8);
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignmentBefore);
        const std::vector<unsigned char> pixels = readWindowPixelsRgb(c.width, c.height);
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignmentAfter);
        EXPECT_EQ(alignmentAfter, alignmentBefore) << c.name;
        ASSERT_EQ(pixels.size(), static_cast<size_t>(c.width) * c.height * 3) << c.name;
        int wrong = 0;
        const int top = kHeight - c.height;  // the part read is anchored at the lower-left corner
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const unsigned char* p = &pixels[(static_cast<size_t>(y) * c.width + x) * 3];
                if (Rgb{p[0], p[1], p[2]} != shot.at(x, top + y)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
    const std::vector<unsigned char> whole = readWindowPixelsRgb(kWidth, kHeight);
    const size_t lastPixel = whole.size() - 3;
    EXPECT_EQ((Rgb{whole[0], whole[1], whole[2]}), (Rgb{255, 0, 0}));
    EXPECT_EQ((Rgb{whole[lastPixel], whole[lastPixel + 1], whole[lastPixel + 2]}), (Rgb{0, 0, 255}));
    EXPECT_TRUE(readWindowPixelsRgb(0, 10).empty());
}

}  // namespace
