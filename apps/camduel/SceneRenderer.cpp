/*
 * Draws a scene in two passes: camera-pixel items under a scale by cameraToWindow, then window
 * rectangles and texts after the matrix is popped. Fill mode and stroke width carry over from one
 * shape to the next, so each group sets what it needs and the width goes back to 1 after use.
 * Between calls only the texture and the version it holds are kept.
 */
#include "camduel/SceneRenderer.h"

#include "core/CalibrationView.h"
#include "platform/Draw.h"
#include "platform/Text.h"

namespace camduel {

using namespace camduel::platform;

// The panel's lines are spaced for this font.
static_assert(textLineHeight == core::CalibrationView::panelLineHeight, "the panel's lines fit the font");

void SceneRenderer::draw(const core::DuelScene& scene) {
    // Camera pixels magnified into the window.
    pushMatrix();
    // With a factor of 2, camera point (100, 50) lands at window point (200, 100).
    scaleBy(scene.cameraToWindow, scene.cameraToWindow, 1.0f);
    if (scene.picture != nullptr) showPicture(scene);
    fillShapes();
    for (const core::SceneRect& r : scene.cameraRects) {
        setColorHex(r.colour);
        rectShape(r.x, r.y, r.width, r.height);
    }
    for (const core::SceneOutline& o : scene.outlines) {
        if (o.filled) {
            fillShapes();
        } else {
            outlineShapes();
            strokeWidth(o.lineWidth);
        }
        setColorHex(o.colour);
        shapeBegin();
        for (std::size_t i = 0; i < o.pointCount; ++i) shapeVertex(o.points[i].x, o.points[i].y);
        shapeEnd(true);
    }
    strokeWidth(1.0f);
    // The last outline may have left stroking on, and the window rectangles further down need
    // filling as well.
    fillShapes();
    for (const core::SceneSegment& g : scene.segments) {
        setColorHex(g.colour);
        strokeWidth(g.lineWidth);
        lineSegment(g.x1, g.y1, g.x2, g.y2);
    }
    strokeWidth(1.0f);
    popMatrix();

    // Window pixels.
    for (const core::SceneRect& r : scene.windowRects) {
        setColorHex(r.colour);
        rectShape(r.x, r.y, r.width, r.height);
    }
    for (const core::SceneText& t : scene.texts) {
        setColorHex(t.colour);
        drawText(t.text, t.x, t.y);
    }
}

void SceneRenderer::showPicture(const core::DuelScene& scene) {
    // The flag is needed for the first picture: its version may be 0, which equals the starting
    // uploadedVersion and would skip the upload.
    if (!uploaded || uploadedVersion != scene.pictureVersion) {
        // Every camera pixel a sharp square, as a magnified frame should show.
        if (picture.id() == 0) picture.create(scene.pictureWidth, scene.pictureHeight, RgbTexture::Sampling::Sharp);
        picture.upload(scene.picture);
        uploaded = true;
        uploadedVersion = scene.pictureVersion;
    }
    picture.draw(0.0f, 0.0f, static_cast<float>(scene.pictureWidth), static_cast<float>(scene.pictureHeight));
}

}  // namespace camduel
