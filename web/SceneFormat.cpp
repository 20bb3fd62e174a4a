// The scene as the page's scripts receive it: each part of core::DuelScene
// declared here once, field by field, as an embind value object, so a scene
// reaches JavaScript as plain objects whose fields draw.js reads by name.
// The outline points and the picture arrive as typed-array views of the
// game's own memory, so no per-point or per-pixel objects are made.
//
// tests/web/scene.test.js checks that these fields are exactly the ones
// draw.js reads.

#include <emscripten/bind.h>

#include "core/DuelScene.h"
#include "web/JsValues.h"

namespace camduel::web {

namespace {

using core::DuelScene;
using core::Point;
using core::SceneOutline;
using emscripten::val;

// An outline's points as a Float32Array of x, y, z per point.
constexpr int pointStride = sizeof(Point) / sizeof(float);
static_assert(sizeof(Point) == 3 * sizeof(float), "points are three packed floats");

val outlinePoints(const SceneOutline& outline) {
    const float* first = outline.points != nullptr ? &outline.points->x : nullptr;
    const std::size_t count = outline.points != nullptr ? outline.pointCount * pointStride : 0;
    return val(emscripten::typed_memory_view(count, first));
}

// The picture's RGB bytes, row by row, or null when the scene has none.
val pictureBytes(const DuelScene& scene) {
    if (scene.picture == nullptr) return val::null();
    const std::size_t size = static_cast<std::size_t>(scene.pictureWidth) * scene.pictureHeight * 3;
    return byteView(scene.picture, size);
}

template <class Part, std::vector<Part> DuelScene::*list>
val partsOf(const DuelScene& scene) {
    return jsArray(scene.*list);
}

}  // namespace

EMSCRIPTEN_BINDINGS(scene_format) {
    using namespace camduel::core;
    using emscripten::value_object;

    emscripten::constant("pointStride", pointStride);

    value_object<SceneRect>("SceneRect")
        .field("x", &SceneRect::x)
        .field("y", &SceneRect::y)
        .field("width", &SceneRect::width)
        .field("height", &SceneRect::height)
        .field("colour", &SceneRect::colour);
    value_object<SceneOutline>("SceneOutline")
        .field("points", &outlinePoints, &ignoreFromPage<SceneOutline>)
        .field("colour", &SceneOutline::colour)
        .field("filled", &SceneOutline::filled)
        .field("lineWidth", &SceneOutline::lineWidth);
    value_object<SceneSegment>("SceneSegment")
        .field("x1", &SceneSegment::x1)
        .field("y1", &SceneSegment::y1)
        .field("x2", &SceneSegment::x2)
        .field("y2", &SceneSegment::y2)
        .field("colour", &SceneSegment::colour)
        .field("lineWidth", &SceneSegment::lineWidth);
    value_object<SceneText>("SceneText")
        .field("text", &SceneText::text)
        .field("x", &SceneText::x)
        .field("y", &SceneText::y)
        .field("colour", &SceneText::colour);
    value_object<SceneTextPlace>("SceneTextPlace")
        .field("shown", &SceneTextPlace::shown)
        .field("right", &SceneTextPlace::right)
        .field("top", &SceneTextPlace::top)
        .field("lineHeight", &SceneTextPlace::lineHeight)
        .field("colour", &SceneTextPlace::colour);
    value_object<DuelScene>("DuelScene")
        .field("backgroundColour", &DuelScene::backgroundColour)
        .field("cameraToWindow", &DuelScene::cameraToWindow)
        .field("picture", &pictureBytes, &ignoreFromPage<DuelScene>)
        .field("pictureWidth", &DuelScene::pictureWidth)
        .field("pictureHeight", &DuelScene::pictureHeight)
        .field("pictureVersion", &DuelScene::pictureVersion)
        .field("cameraRects", &partsOf<SceneRect, &DuelScene::cameraRects>, &ignoreFromPage<DuelScene>)
        .field("outlines", &partsOf<SceneOutline, &DuelScene::outlines>, &ignoreFromPage<DuelScene>)
        .field("segments", &partsOf<SceneSegment, &DuelScene::segments>, &ignoreFromPage<DuelScene>)
        .field("windowRects", &partsOf<SceneRect, &DuelScene::windowRects>, &ignoreFromPage<DuelScene>)
        .field("texts", &partsOf<SceneText, &DuelScene::texts>, &ignoreFromPage<DuelScene>)
        .field("frontEndText", &DuelScene::frontEndText);
}

}  // namespace camduel::web
