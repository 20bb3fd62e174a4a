// The game for the browser page: a small C interface around one DuelGame
// that the page's JavaScript calls through WebAssembly.
//
// Provides: camduel_* functions: create and destroy a game, the buffers a
// delivered camera frame and the processed 320x240 frame go into, the
// resampling, the demo duel's frames, a step (its sounds), keys and the
// pointer (their console lines), the scene as one flat array of floats plus
// its texts, the headless replay's JSON line and the offsets' text.
// Relies on: the core alone (DuelGame, Resample, DemoDuel, FrameJson,
// OffsetsText) and emscripten's EMSCRIPTEN_KEEPALIVE.
// Limits: strings handed back stay valid until the next call on the same
// game; one page thread calls everything.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/DemoDuel.h"
#include "core/DuelGame.h"
#include "core/FrameJson.h"
#include "core/OffsetsText.h"
#include "core/Resample.h"

namespace {

using namespace camduel;

constexpr int frameBytes = core::DuelGame::framePixels * 3;

struct WebGame {
    core::DuelGame game;
    core::Resampler resampler{core::DuelGame::frameWidth, core::DuelGame::frameHeight};
    // The frame as the camera delivered it (RGBA, as a canvas gives it).
    std::vector<std::uint8_t> delivered;
    int deliveredWidth = 0;
    int deliveredHeight = 0;
    // The 320x240 RGB frame the next step processes.
    std::vector<std::uint8_t> frame = std::vector<std::uint8_t>(frameBytes, 0);
    core::StepSounds lastSounds;
    core::DisplayFacts facts;
    std::vector<float> sceneData;
    const core::DuelScene* scene = nullptr;
    std::string text;  // the last string handed back
    bool cameraSettingsAsked = false;
};

WebGame* asGame(void* handle) { return static_cast<WebGame*>(handle); }

const char* linesOf(WebGame& web, const core::InputResult& result) {
    web.text.clear();
    for (const std::string& line : result.consoleLines) web.text += line + "\n";
    web.cameraSettingsAsked = result.openCameraSettings;
    return web.text.c_str();
}

core::PointerButton buttonOf(int button) {
    // DOM button numbers: 0 main (left), 1 middle, 2 secondary (right).
    switch (button) {
        case 0: return core::PointerButton::left;
        case 1: return core::PointerButton::middle;
        case 2: return core::PointerButton::right;
        default: return core::PointerButton::other;
    }
}

void addRect(std::vector<float>& out, const core::SceneRect& r) {
    out.insert(out.end(), {r.x, r.y, r.width, r.height, static_cast<float>(r.colour)});
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void* camduel_create() { return new WebGame(); }

EMSCRIPTEN_KEEPALIVE void camduel_destroy(void* handle) { delete asGame(handle); }

// Room for a delivered frame of width x height RGBA pixels; the page writes
// it there and then calls camduel_resample.
EMSCRIPTEN_KEEPALIVE std::uint8_t* camduel_delivered_buffer(void* handle, int width, int height) {
    WebGame& web = *asGame(handle);
    if (width < 1 || height < 1) return nullptr;
    web.deliveredWidth = width;
    web.deliveredHeight = height;
    web.delivered.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return web.delivered.data();
}

// The delivered frame, nearest-neighbour resampled into the 320x240 frame as
// the desktop's grabber does it. 0 when there is no frame to read.
EMSCRIPTEN_KEEPALIVE int camduel_resample(void* handle) {
    WebGame& web = *asGame(handle);
    const core::FrameView view{web.delivered.data(), web.deliveredWidth, web.deliveredHeight,
                               static_cast<std::ptrdiff_t>(web.deliveredWidth) * 4, core::PixelFormat::rgba};
    return web.resampler.resample(view, web.frame.data()) ? 1 : 0;
}

// The 320x240 RGB frame the next step processes (and the last one stepped).
EMSCRIPTEN_KEEPALIVE std::uint8_t* camduel_frame_buffer(void* handle) { return asGame(handle)->frame.data(); }

// The demo duel's frame k into the 320x240 frame.
EMSCRIPTEN_KEEPALIVE void camduel_draw_demo(void* handle, int k) {
    core::drawDemoFrame(k, asGame(handle)->frame.data());
}

// One step on the 320x240 frame; returns how many sounds it started.
EMSCRIPTEN_KEEPALIVE int camduel_step(void* handle) {
    WebGame& web = *asGame(handle);
    const int width = core::DuelGame::frameWidth;
    web.lastSounds = web.game.step(core::RgbView{web.frame.data(), width, core::DuelGame::frameHeight, 3 * width});
    web.facts.frameIsNew = true;
    return web.lastSounds.size();
}

// The i-th sound of the last step: 0 red laser, 1 blue laser, 2 explosion.
EMSCRIPTEN_KEEPALIVE int camduel_step_sound(void* handle, int i) {
    const WebGame& web = *asGame(handle);
    if (i < 0 || i >= web.lastSounds.size()) return -1;
    return static_cast<int>(web.lastSounds[i]);
}

// The file a sound plays from, "laser1.wav" and so on.
EMSCRIPTEN_KEEPALIVE const char* camduel_sound_file(int sound) {
    return core::soundFileName(static_cast<core::Sound>(sound));
}

// The replay tool's JSON line for the last step, numbered `frame`.
EMSCRIPTEN_KEEPALIVE const char* camduel_frame_json(void* handle, int frame) {
    WebGame& web = *asGame(handle);
    std::vector<std::string> sounds;
    for (core::Sound sound : web.lastSounds) sounds.emplace_back(core::soundFileName(sound));
    web.text = frameJson(frame, web.game, sounds);
    return web.text.c_str();
}

// A key as the game takes it; returns its console lines, each ending "\n".
EMSCRIPTEN_KEEPALIVE const char* camduel_key(void* handle, int key) {
    WebGame& web = *asGame(handle);
    return linesOf(web, web.game.keyPressed(key));
}

// Whether the last key or click asked for the camera's settings.
EMSCRIPTEN_KEEPALIVE int camduel_camera_settings_asked(void* handle) {
    return asGame(handle)->cameraSettingsAsked ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void camduel_pointer_moved(void* handle, int x, int y) { asGame(handle)->game.pointerMoved(x, y); }

EMSCRIPTEN_KEEPALIVE void camduel_pointer_exited(void* handle) { asGame(handle)->game.pointerExited(); }

EMSCRIPTEN_KEEPALIVE const char* camduel_pointer_pressed(void* handle, int x, int y, int button) {
    WebGame& web = *asGame(handle);
    return linesOf(web, web.game.pointerPressed(x, y, buttonOf(button)));
}

EMSCRIPTEN_KEEPALIVE int camduel_calibrating(void* handle) { return asGame(handle)->game.calibrating ? 1 : 0; }

// What the calibration panel says about the camera and the display.
EMSCRIPTEN_KEEPALIVE void camduel_set_display_facts(void* handle, const char* device, int width, int height,
                                                    double framesPerSecond, double passesPerSecond) {
    core::DisplayFacts& facts = asGame(handle)->facts;
    facts.camera.device = device;
    facts.camera.width = width;
    facts.camera.height = height;
    facts.camera.framesPerSecond = framesPerSecond;
    facts.displayPassesPerSecond = passesPerSecond;
}

// The scene to draw now, as floats the page walks in this order:
//   backgroundColour, cameraToWindow, pictureWidth, pictureHeight,
//   pictureVersion,
//   cameraRect count, then x, y, width, height, colour for each,
//   outline count, then colour, filled, lineWidth, pointCount, x0, y0, ...
//   segment count, then x1, y1, x2, y2, colour, lineWidth for each,
//   windowRect count, then x, y, width, height, colour for each,
//   text count, then x, y, colour for each (the strings by camduel_scene_text).
// Colours are 0xRRGGBB, exact in a float. Returns the array; its length
// comes from camduel_scene_length.
EMSCRIPTEN_KEEPALIVE const float* camduel_scene(void* handle) {
    WebGame& web = *asGame(handle);
    const core::DuelScene& s = web.game.scene(web.facts);
    web.facts.frameIsNew = false;
    web.scene = &s;
    std::vector<float>& out = web.sceneData;
    out.clear();
    out.insert(out.end(), {static_cast<float>(s.backgroundColour), s.cameraToWindow,
                           static_cast<float>(s.picture != nullptr ? s.pictureWidth : 0),
                           static_cast<float>(s.picture != nullptr ? s.pictureHeight : 0),
                           static_cast<float>(s.pictureVersion & 0xFFFFFF)});
    out.push_back(static_cast<float>(s.cameraRects.size()));
    for (const core::SceneRect& r : s.cameraRects) addRect(out, r);
    out.push_back(static_cast<float>(s.outlines.size()));
    for (const core::SceneOutline& o : s.outlines) {
        out.insert(out.end(), {static_cast<float>(o.colour), o.filled ? 1.0f : 0.0f, o.lineWidth,
                               static_cast<float>(o.pointCount)});
        for (std::size_t i = 0; i < o.pointCount; ++i) out.insert(out.end(), {o.points[i].x, o.points[i].y});
    }
    out.push_back(static_cast<float>(s.segments.size()));
    for (const core::SceneSegment& g : s.segments)
        out.insert(out.end(), {g.x1, g.y1, g.x2, g.y2, static_cast<float>(g.colour), g.lineWidth});
    out.push_back(static_cast<float>(s.windowRects.size()));
    for (const core::SceneRect& r : s.windowRects) addRect(out, r);
    out.push_back(static_cast<float>(s.texts.size()));
    for (const core::SceneText& t : s.texts) out.insert(out.end(), {t.x, t.y, static_cast<float>(t.colour)});
    return out.data();
}

EMSCRIPTEN_KEEPALIVE int camduel_scene_length(void* handle) {
    return static_cast<int>(asGame(handle)->sceneData.size());
}

// The scene's picture (RGB, pictureWidth x pictureHeight), or null.
EMSCRIPTEN_KEEPALIVE const unsigned char* camduel_scene_picture(void* handle) {
    const WebGame& web = *asGame(handle);
    return web.scene != nullptr ? web.scene->picture : nullptr;
}

EMSCRIPTEN_KEEPALIVE const char* camduel_scene_text(void* handle, int i) {
    const WebGame& web = *asGame(handle);
    if (web.scene == nullptr || i < 0 || static_cast<std::size_t>(i) >= web.scene->texts.size()) return "";
    return web.scene->texts[static_cast<std::size_t>(i)].text.c_str();
}

// Sets the twelve offsets from "R0,...,R5:B0,...,B5"; returns "" when they
// were taken, else what is wrong, worded as after the option's name.
EMSCRIPTEN_KEEPALIVE const char* camduel_set_offsets(void* handle, const char* text) {
    WebGame& web = *asGame(handle);
    const ParsedOffsets offsets = parseOffsetsText(text);
    if (!offsets.ok) {
        web.text = offsets.problem;
        return web.text.c_str();
    }
    for (std::size_t i = 0; i < 6; ++i) {
        web.game.redAdj[i] = static_cast<float>(offsets.red[i]);
        web.game.bluAdj[i] = static_cast<float>(offsets.blue[i]);
    }
    web.text.clear();
    return web.text.c_str();
}

// The ready "--offsets ..." text for the offsets now in use.
EMSCRIPTEN_KEEPALIVE const char* camduel_offsets_option(void* handle) {
    WebGame& web = *asGame(handle);
    web.text = offsetsOption(web.game.redAdj, web.game.bluAdj);
    return web.text.c_str();
}

}  // extern "C"
