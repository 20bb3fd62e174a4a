// One display pass of the game's window (clear, pixel projection,
// DuelApp::draw, glFinish) in a real 1024x768 GLUT window: a busy scene,
// both players with ten blobs of long smoothed outlines each, against an
// empty one. The diagnostics split the busy pass into tessellation alone
// (GLU with callbacks that only collect) and rasterisation alone (the same
// primitives replayed from memory).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include "camduel/DuelApp.h"
#include "framework/DrawState.h"
#include "framework/Runner.h"
#include "framework/Window.h"
#include "tests/lib/GameTestAccess.h"

using namespace camduel::framework;
using namespace camduel::platform;
using namespace camduel;
using camduel::core::Blob;
using camduel::core::Point;
// The busy scene is set on the game's players directly.
using Access = camduel::core::GameTestAccess;

namespace {

// A wobbly closed outline around (cx, cy): radius r0 rippled by `ripples`
// waves, sampled at n points, like a smoothed contour of a ragged blob. The
// radius stays within 0.67..1.33 of r0, so the outline never crosses itself.
Blob wobblyBlob(float cx, float cy, float r0, int ripples, int n, float phase) {
    Blob b;
    b.points.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * M_PI * i / n;
        const double r = r0 * (1.0 + 0.25 * std::sin(ripples * t + phase) + 0.08 * std::sin(3 * t));
        // Counter-clockwise on screen (y down), as outer contours run.
        b.points.push_back(
            Point{static_cast<float>(cx + r * std::cos(t)), static_cast<float>(cy - r * std::sin(t)), 0.0f});
    }
    b.pointCount = n;
    return b;
}

int busyPoints = 0;

void fillBusyScene(DuelApp& app, int blobsPerPlayer = 10) {
    // Ten blobs per player, 500 to 2000 points each (the game keeps at most
    // ten per player), on a 5x2 grid of 64x60 cells each: blue in the upper
    // half of the 320x240 camera area, red in the lower. Like the outer
    // contours of one mask, a player's blobs do not overlap.
    busyPoints = 0;
    core::Player& red = Access::red(app.game);
    core::Player& blue = Access::blue(app.game);
    Access::blobs(blue).clear();
    Access::blobs(red).clear();
    for (int i = 0; i < blobsPerPlayer; ++i) {
        const int n = 500 + i * 1500 / 9;
        const float cx = 32.0f + 64.0f * (i % 5);
        const float cy = 30.0f + 60.0f * (i / 5);
        Access::blobs(blue).push_back(wobblyBlob(cx, cy, 21.0f, 9 + i, n, 0.3f * i));
        Access::blobs(red).push_back(wobblyBlob(cx, cy + 120.0f, 21.0f, 11 + i, n, 0.7f * i));
        busyPoints += 2 * n;
    }
    Access::aim(red) = Point{120.0f, 150.0f, 0.8f};
    Access::aim(blue) = Point{200.0f, 80.0f, 2.5f};
    Access::shot(red) = Point{160.0f, 140.0f, 0.8f};
    Access::shot(blue) = Point{150.0f, 100.0f, 2.5f};
}

void displayPass(DuelApp& app) {
    glViewport(0, 0, getWindowWidth(), getWindowHeight());
    glClearColor(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setupPixelProjection();
    app.draw();
    glFinish();
}

void BM_DisplayPassEmpty(benchmark::State& state) {
    DuelApp app;
    for (auto _ : state) displayPass(app);
}
BENCHMARK(BM_DisplayPassEmpty)->Unit(benchmark::kMicrosecond);

// The argument is the number of blobs per player; 10 is the busy scene the
// target is about, 1 and 4 show how the cost grows with the outlines.
void BM_DisplayPassBusy(benchmark::State& state) {
    DuelApp app;
    fillBusyScene(app, static_cast<int>(state.range(0)));
    for (auto _ : state) displayPass(app);
    state.counters["outline_points"] = busyPoints;
}
BENCHMARK(BM_DisplayPassBusy)->Arg(10)->Arg(4)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same busy scene with the calibration view on (Tab): the camera picture
// with both masks marked, the outlines, the aims and the text panel. With the
// argument 1 every pass also rebuilds the picture from a new frame, as on the
// pass after each camera frame; with 0 the picture stays.
void BM_DisplayPassCalibration(benchmark::State& state) {
    DuelApp app;
    app.keyPressed('\t');
    std::vector<unsigned char> frame(3 * DuelApp::frameWidth * DuelApp::frameHeight);
    for (int y = 0; y < DuelApp::frameHeight; ++y) {
        for (int x = 0; x < DuelApp::frameWidth; ++x) {
            unsigned char* p = &frame[3 * (y * DuelApp::frameWidth + x)];
            // Left third red, right third blue, a grey-green ramp between.
            const bool red = x < 100, blue = x >= 220;
            p[0] = red ? 200 : blue ? 10 : static_cast<unsigned char>(80 + y / 4);
            p[1] = red ? 30 : blue ? 40 : 140;
            p[2] = red ? 0 : blue ? 200 : 90;
        }
    }
    core::DuelGame& game = app.game;
    game.step(core::RgbView{frame.data(), DuelApp::frameWidth, DuelApp::frameHeight, 3 * DuelApp::frameWidth});
    fillBusyScene(app);
    auto showFrame = [&] {
        Access::calibrationView(game).showFrame(game.lastFrame().data(), game.red().mask().data(),
                                                game.blue().mask().data());
    };
    showFrame();
    const bool newFrameEachPass = state.range(0) != 0;
    for (auto _ : state) {
        if (newFrameEachPass) showFrame();
        displayPass(app);
    }
    state.counters["outline_points"] = busyPoints;
}
BENCHMARK(BM_DisplayPassCalibration)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// --- diagnostics: where the busy pass spends its time ---

struct Collected {
    std::vector<GLenum> types;
    std::vector<std::vector<GLfloat>> primitives;
    std::vector<double*> created;
};
Collected* collecting = nullptr;

void GLAPIENTRY onBegin(GLenum type) {
    collecting->types.push_back(type);
    collecting->primitives.emplace_back();
}
void GLAPIENTRY onVertex(void* data) {
    const double* v = static_cast<const double*>(data);
    auto& p = collecting->primitives.back();
    p.push_back(static_cast<GLfloat>(v[0]));
    p.push_back(static_cast<GLfloat>(v[1]));
    p.push_back(0.0f);
}
void GLAPIENTRY onEnd() {}
void GLAPIENTRY onCombine(GLdouble c[3], void* [4], GLfloat[4], void** out) {
    double* v = new double[3]{c[0], c[1], c[2]};
    collecting->created.push_back(v);
    *out = v;
}

// Tessellates every blob of the busy scene as the drawing layer does, but
// only collects the primitives.
void tessellateScene(const DuelApp& app, Collected& out, std::vector<double>& coords) {
    collecting = &out;
    for (const std::vector<Blob>* blobs : {&app.game.blue().blobs(), &app.game.red().blobs()}) {
        for (const Blob& b : *blobs) {
            coords.clear();
            coords.reserve((b.points.size() + 1) * 3);
            for (const Point& p : b.points) coords.insert(coords.end(), {p.x, p.y, 0.0});
            coords.insert(coords.end(), {double(b.points[0].x), double(b.points[0].y), 0.0});
            GLUtesselator* t = gluNewTess();
            gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
            gluTessProperty(t, GLU_TESS_TOLERANCE, 0.0);
            gluTessNormal(t, 0.0, 0.0, 1.0);
            gluTessCallback(t, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(onBegin));
            gluTessCallback(t, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(onVertex));
            gluTessCallback(t, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(onEnd));
            gluTessCallback(t, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(onCombine));
            gluTessBeginPolygon(t, nullptr);
            gluTessBeginContour(t);
            for (size_t i = 0; i < coords.size(); i += 3) gluTessVertex(t, &coords[i], &coords[i]);
            gluTessEndContour(t);
            gluTessEndPolygon(t);
            gluDeleteTess(t);
        }
    }
    collecting = nullptr;
}

void BM_BusyTessellationOnly(benchmark::State& state) {
    DuelApp app;
    fillBusyScene(app);
    std::vector<double> coords;
    size_t primitives = 0;
    for (auto _ : state) {
        Collected c;
        tessellateScene(app, c, coords);
        primitives = c.types.size();
        for (double* v : c.created) delete[] v;
        benchmark::DoNotOptimize(primitives);
    }
    state.counters["primitives"] = static_cast<double>(primitives);
}
BENCHMARK(BM_BusyTessellationOnly)->Unit(benchmark::kMicrosecond);

void BM_BusyRasterisationOnly(benchmark::State& state) {
    DuelApp app;
    fillBusyScene(app);
    Collected c;
    std::vector<double> coords;
    tessellateScene(app, c, coords);
    for (auto _ : state) {
        glViewport(0, 0, getWindowWidth(), getWindowHeight());
        glClearColor(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        setupPixelProjection();
        glScalef(3.2f, 3.2f, 1.0f);
        glColor4f(0.5f, 0.2f, 0.1f, 1.0f);
        for (size_t i = 0; i < c.types.size(); ++i) {
            glVertexPointer(3, GL_FLOAT, 0, c.primitives[i].data());
            glDrawArrays(c.types[i], 0, static_cast<GLsizei>(c.primitives[i].size() / 3));
        }
        glFinish();
    }
    for (double* v : c.created) delete[] v;
}
BENCHMARK(BM_BusyRasterisationOnly)->Unit(benchmark::kMicrosecond);

// The same primitives turned into plain triangles and drawn with a single
// call: the difference to the replay above is the cost of thousands of small
// draw calls rather than of filling pixels.
void BM_BusyRasterisationOneCall(benchmark::State& state) {
    DuelApp app;
    fillBusyScene(app);
    Collected c;
    std::vector<double> coords;
    tessellateScene(app, c, coords);
    std::vector<GLfloat> triangles;
    for (size_t i = 0; i < c.types.size(); ++i) {
        const std::vector<GLfloat>& p = c.primitives[i];
        const size_t n = p.size() / 3;
        auto put = [&](size_t k) { triangles.insert(triangles.end(), {p[3 * k], p[3 * k + 1], p[3 * k + 2]}); };
        for (size_t k = 2; k < n; ++k) {
            if (c.types[i] == GL_TRIANGLES) {
                if (k % 3 == 2) {
                    put(k - 2);
                    put(k - 1);
                    put(k);
                }
            } else if (c.types[i] == GL_TRIANGLE_FAN) {
                put(0);
                put(k - 1);
                put(k);
            } else {  // GL_TRIANGLE_STRIP
                if (k % 2 == 0) {
                    put(k - 2);
                    put(k - 1);
                    put(k);
                } else {
                    put(k - 1);
                    put(k - 2);
                    put(k);
                }
            }
        }
    }
    for (auto _ : state) {
        glViewport(0, 0, getWindowWidth(), getWindowHeight());
        glClearColor(100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        setupPixelProjection();
        glScalef(3.2f, 3.2f, 1.0f);
        glColor4f(0.5f, 0.2f, 0.1f, 1.0f);
        glVertexPointer(3, GL_FLOAT, 0, triangles.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size() / 3));
        glFinish();
    }
    state.counters["triangles"] = static_cast<double>(triangles.size() / 9);
    for (double* v : c.created) delete[] v;
}
BENCHMARK(BM_BusyRasterisationOneCall)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "draw_bench needs an X display (DISPLAY)\n");
        return 1;
    }
    // The game's own window, opened by the frame (drawing defaults included).
    GlutWindow window;
    openMainWindow(window, 1024, 768, windowed);
    glutDisplayFunc([] {});
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
