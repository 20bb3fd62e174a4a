// Inspection drawing of the last search: bounding boxes, then outlines,
// scaled from the searched image's size to the requested rectangle.

#include <algorithm>

#include "platform/Draw.h"
#include "vision/ContourFinder.h"

namespace camduel::vision {

using namespace camduel::framework;
using namespace camduel::platform;

void ContourFinder::draw() { draw(0.0f, 0.0f, getInputWidth(), getInputHeight()); }

void ContourFinder::draw(float x, float y) { draw(x, y, getInputWidth(), getInputHeight()); }

void ContourFinder::draw(float x, float y, float w, float h) {
    // Before the first search the size is 0, and a scale of 1 avoids dividing by it. A 320-wide
    // input drawn 640 wide gets scale 2.
    const float scaleX = inputWidth != 0 ? w / static_cast<float>(inputWidth) : 1.0f;
    const float scaleY = inputHeight != 0 ? h / static_cast<float>(inputHeight) : 1.0f;

    float originX = x - anchor.x;
    float originY = y - anchor.y;
    if (anchorIsFraction) {
        // The fraction applies to the drawn size, not the input's: with x = 400, w = 640 and
        // anchor 0.5 the origin is 80, which centres the drawing on x.
        originX = x - w * anchor.x;
        originY = y - h * anchor.y;
    }

    setColorHex(0xDD00CC);
    pushMatrix();
    translateBy(originX, originY, 0.0f);
    scaleBy(scaleX, scaleY, 1.0f);
    outlineShapes();
    // The boxes are finished in a pass of their own, so no box is painted over an outline.
    for (const Blob& blob : blobs) {
        rectShape(blob.boundingRect.x, blob.boundingRect.y, blob.boundingRect.width, blob.boundingRect.height);
    }

    setColorHex(0x00FFFF);
    for (const Blob& blob : blobs) {
        const size_t count = blob.readablePointCount();
        outlineShapes();
        shapeBegin();
        for (size_t i = 0; i < count; ++i) shapeVertex(blob.points[i].x, blob.points[i].y);
        shapeEnd(false);
    }
    popMatrix();
}

}  // namespace camduel::vision
