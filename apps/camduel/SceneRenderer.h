#pragma once

// Draws the game's scene (core/DuelScene.h) through the GL drawing layer:
// the calibration picture as a texture, rectangles, outlines filled by GLU's
// tessellator or stroked, line segments and text, in the scene's order.
//
// Provides: SceneRenderer.
// Relies on: platform/Draw, platform/Text and platform/RgbTexture, with the
// frame's pixel projection (one unit per window pixel, y down) set up.
// Limits: a current GL context on the calling thread; the picture's texture
// is uploaded only when the scene says its pixels changed.

#include "core/DuelScene.h"
#include "platform/RgbTexture.h"

namespace camduel {

class SceneRenderer {
public:
    void draw(const core::DuelScene& scene);

private:
    void showPicture(const core::DuelScene& scene);

    platform::RgbTexture picture;
    bool uploaded = false;
    unsigned uploadedVersion = 0;
};

}  // namespace camduel
