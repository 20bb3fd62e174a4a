// What the module shows the page's scripts (embind): the Game class (frame
// buffers for RGBA and YUV frames, steps, the scene, the game's actions, the
// match, and a few read-outs of its state for the tests), the players, YUV layouts and
// offset steps by name, an action's result, the panel's words as the page
// gives them, and the sizes and sound files the page needs, so the scripts
// hold no copies of them.

#include <emscripten/bind.h>

#include <array>
#include <string>
#include <utility>

#include "core/DuelGame.h"
#include "core/GameSound.h"
#include "core/Scene.h"
#include "web/JsValues.h"
#include "web/WebGame.h"

namespace camduel::web {

namespace {

using core::InputResult;
using core::OffsetStep;
using core::PanelWords;
using core::PlayerId;
using emscripten::val;

constexpr core::Sound allSounds[] = {core::Sound::redLaser, core::Sound::blueLaser, core::Sound::explosion};

// The sound files, indexed by the game's sound numbers.
val soundFiles() {
    val names = val::array();
    for (core::Sound sound : allSounds) names.call<void>("push", std::string(core::soundFileName(sound)));
    return names;
}

val consoleLinesOf(const InputResult& result) { return jsArray(result.consoleLines); }

// A fixed-size C++ array read from a JavaScript array of the same length.
template <class Array, std::size_t... I>
void declareArray(const char* name, std::index_sequence<I...>) {
    emscripten::value_array<Array> array(name);
    (array.element(emscripten::index<static_cast<int>(I)>()), ...);
}
template <class Array>
void declareArray(const char* name) {
    declareArray<Array>(name, std::make_index_sequence<std::tuple_size<Array>::value>());
}

// The buffer for a delivered frame, or null for an empty size.
val deliveredPixels(WebGame& web, int width, int height) {
    const std::uint8_t* pixels = web.deliveredPixels(width, height);
    if (pixels == nullptr) return val::null();
    return byteView(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

// The buffer for a delivered YUV frame of `size` bytes, or null for none.
val deliveredBytes(WebGame& web, int size) {
    const std::uint8_t* bytes = web.deliveredBytes(size);
    if (bytes == nullptr) return val::null();
    return byteView(bytes, static_cast<std::size_t>(size));
}

// For NV12 the u pair places the interleaved U V plane and the v pair is
// ignored.
bool resampleYuv(WebGame& web, core::YuvLayout layout, int width, int height, bool fullRange, int yOffset, int yStride,
                 int uOffset, int uStride, int vOffset, int vStride) {
    return web.resampleDeliveredYuv(layout, width, height, fullRange,
                                    {yOffset, yStride, uOffset, uStride, vOffset, vStride});
}

val framePixels(WebGame& web) { return byteView(web.framePixels(), WebGame::frameBytes); }

// The file names of the sounds, in order.
val soundFileNames(const core::StepSounds& sounds) {
    val names = val::array();
    for (core::Sound sound : sounds) names.call<void>("push", std::string(core::soundFileName(sound)));
    return names;
}

// The file names of the sounds the step started, in order.
val step(WebGame& web) { return soundFileNames(web.step()); }
// The same for the last step, however it was made (a duel steps from masks).
val lastStepSounds(WebGame& web) { return soundFileNames(web.lastStepSounds()); }

core::DuelScene scene(WebGame& web) { return web.scene(); }

void setPanelWords(WebGame& web, const PanelWords& words) { web.game().setPanelWords(words); }

InputResult adjustOffset(WebGame& web, PlayerId player, int index, OffsetStep step) {
    return web.game().adjustOffset(player, index, step);
}
InputResult resetOffsets(WebGame& web) { return web.game().resetOffsets(); }
InputResult printOffsets(WebGame& web) { return web.game().printOffsets(); }
InputResult undo(WebGame& web) { return web.game().undo(); }
InputResult toggleCalibration(WebGame& web) { return web.game().toggleCalibration(); }
InputResult pickColour(WebGame& web, PlayerId player, int x, int y) { return web.game().pickColour(player, x, y); }
InputResult askCameraSettings(WebGame&) { return core::DuelGame::askCameraSettings(); }
InputResult rematch(WebGame& web) { return web.game().rematch(); }
bool startMatch(WebGame& web, int hitsToWin) { return web.game().startMatch(hitsToWin); }

// The match as the scene and the JSON line give it: on, hitsToWin, redScore,
// blueScore and winner ("none", "red" or "blue").
val match(WebGame& web) {
    const core::Match& m = web.game().match();
    val state = val::object();
    state.set("on", m.on);
    state.set("hitsToWin", m.hitsToWin);
    state.set("redScore", m.score(PlayerId::red));
    state.set("blueScore", m.score(PlayerId::blue));
    state.set("winner", std::string(core::winnerName(m.winner)));
    return state;
}
void pointerMoved(WebGame& web, int x, int y) { web.game().pointerMoved(x, y); }
void pointerExited(WebGame& web) { web.game().pointerExited(); }

// How many blobs the player kept on the last frame (the page's seen state).
int blobCount(WebGame& web, PlayerId player) { return static_cast<int>(web.game().player(player).blobs().size()); }

// Read-outs for the tests: a player's offsets, and the mask its rule passed
// on the last frame (one byte per pixel, 0 or 255).
val offsets(WebGame& web, PlayerId player) { return jsArray(web.game().player(player).offsets()); }
val mask(WebGame& web, PlayerId player) {
    const std::vector<std::uint8_t>& m = web.game().player(player).mask();
    return byteView(m.data(), m.size());
}

}  // namespace

EMSCRIPTEN_BINDINGS(game) {
    using namespace emscripten;

    constant("frameWidth", core::DuelGame::frameWidth);
    constant("frameHeight", core::DuelGame::frameHeight);
    // The game's logical picture, which the page scales to its window.
    constant("windowWidth", core::scene::windowWidth);
    constant("windowHeight", core::scene::windowHeight);
    function("soundFiles", &soundFiles);

    enum_<PlayerId> players("PlayerId");
    for (PlayerId id : core::playerIds) players.value(core::traitsOf(id).name, id);
    // Named as the browser's VideoFrame.format names them, so the page can
    // look a frame's format up directly.
    enum_<core::YuvLayout>("YuvLayout").value("I420", core::YuvLayout::i420).value("NV12", core::YuvLayout::nv12);
    enum_<OffsetStep>("OffsetStep").value("raise", OffsetStep::raise).value("lower", OffsetStep::lower);

    value_object<InputResult>("InputResult")
        .field("consoleLines", &consoleLinesOf, &ignoreFromPage<InputResult>)
        .field("openCameraSettings", &InputResult::openCameraSettings);

    using Words = std::array<std::string, core::colour_rule::comparisonCount>;
    declareArray<Words>("OffsetControlWords");
    declareArray<std::array<Words, core::playerCount>>("PlayersOffsetControlWords");
    declareArray<std::array<std::string, core::playerCount>>("PlayersWords");
    value_object<PanelWords>("PanelWords")
        .field("raiseControl", &PanelWords::raiseControl)
        .field("lowerControl", &PanelWords::lowerControl)
        .field("controlsLine", &PanelWords::controlsLine)
        .field("pickHint", &PanelWords::pickHint)
        .field("pointHint", &PanelWords::pointHint)
        .field("startBefore", &PanelWords::startBefore)
        .field("startAfter", &PanelWords::startAfter)
        .field("rematchHint", &PanelWords::rematchHint);

    class_<WebGame>("Game")
        .constructor<>()
        .function("deliveredPixels", &deliveredPixels)
        .function("resample", &WebGame::resampleDelivered)
        .function("deliveredBytes", &deliveredBytes)
        .function("resampleYuv", &resampleYuv)
        .function("framePixels", &framePixels)
        .function("drawDemoFrame", &WebGame::drawDemoFrame)
        .function("step", &step)
        .function("lastStepSounds", &lastStepSounds)
        .function("frameJson", &WebGame::frameJson)
        .function("setDisplayFacts", &WebGame::setDisplayFacts)
        .function("scene", &scene)
        .function("startWithOffsets", &WebGame::startWithOffsetsText)
        .function("setPanelWords", &setPanelWords)
        .function("adjustOffset", &adjustOffset)
        .function("resetOffsets", &resetOffsets)
        .function("printOffsets", &printOffsets)
        .function("undo", &undo)
        .function("toggleCalibration", &toggleCalibration)
        .function("pickColour", &pickColour)
        .function("askCameraSettings", &askCameraSettings)
        .function("startMatch", &startMatch)
        .function("rematch", &rematch)
        .function("match", &match)
        .function("pointerMoved", &pointerMoved)
        .function("pointerExited", &pointerExited)
        .function("blobCount", &blobCount)
        .function("offsets", &offsets)
        .function("mask", &mask);
}

}  // namespace camduel::web
