#pragma once

namespace camduel::platform {

// Drawing layer over OpenGL (immediate mode, vertex arrays) and the GLU
// tessellator.
//
// Provides: fill/outline mode, colour from 0xRRGGBB, rectangles, line
// segments, line width, matrix helpers and arbitrary polygons filled under
// the odd (even-odd) winding rule.
// Relies on: a current OpenGL compatibility context (Mesa's llvmpipe under
// Xvfb serves), GLU, and the vertex-array client state that the frame's
// drawing defaults enable. Every call must come from the GL thread.
// Limits: rectangles are anchored at their top-left corner; smoothing and
// blending are left as the frame set them (off). Shapes are tessellated anew
// on every call, which is the main cost of drawing long outlines; GLU's
// errors are logged as "tessError: <text>" and drawing goes on.

void scaleBy(float x, float y, float z = 1.0f);
void translateBy(float x, float y, float z = 0.0f);
void pushMatrix();
void popMatrix();

void fillShapes();
void outlineShapes();
bool isFillingShapes();

void setColorHex(int hexColor);  // 0xRRGGBB, fully opaque
void rectShape(float x, float y, float width, float height);
void lineSegment(float x1, float y1, float x2, float y2);
void strokeWidth(float width);

// Polygon with any number of vertices, tessellated by GLU (odd winding);
// in outline mode the path itself is drawn. shapeBegin drops an unfinished
// shape; shapeEnd(true) joins the last vertex back to the first.
void shapeBegin();
void shapeVertex(float x, float y);
void shapeEnd(bool closed);

}  // namespace camduel::platform
