#include "platform/Draw.h"

#include <deque>
#include <vector>

#include <GL/gl.h>
#include <GL/glu.h>

#include "framework/Log.h"

namespace camduel::platform {

using namespace camduel::framework;

namespace {

// A polygon vertex as the tessellator sees it. The tessellator keeps
// pointers to these until the polygon ends, so they live in a deque, whose
// elements never move when more are appended.
struct ShapeVertex {
    GLdouble coords[3];
};

struct ShapeState {
    bool filling = true;
    GLenum windingRule = GLU_TESS_WINDING_ODD;

    GLUtesselator* tess = nullptr;
    bool polygonOpen = false;          // between gluTessBeginPolygon and gluTessEndPolygon
    std::deque<ShapeVertex> vertices;  // handed in by shapeVertex
    std::deque<ShapeVertex> created;   // made by the tessellator at crossings

    // The primitive the tessellator is currently reporting.
    GLenum primitiveType = GL_TRIANGLES;
    std::vector<GLfloat> primitiveVertices;
};

ShapeState& shapeState() {
    static ShapeState state;
    return state;
}

void drawVertexArray(GLenum mode, const GLfloat* xyz, GLsizei count) {
    glVertexPointer(3, GL_FLOAT, 0, xyz);
    glDrawArrays(mode, 0, count);
}

void GLAPIENTRY tessBegin(GLenum type) {
    ShapeState& s = shapeState();
    s.primitiveType = type;
    s.primitiveVertices.clear();
}

void GLAPIENTRY tessVertex(void* data) {
    const ShapeVertex* v = static_cast<const ShapeVertex*>(data);
    std::vector<GLfloat>& out = shapeState().primitiveVertices;
    out.push_back(static_cast<GLfloat>(v->coords[0]));
    out.push_back(static_cast<GLfloat>(v->coords[1]));
    out.push_back(static_cast<GLfloat>(v->coords[2]));
}

void GLAPIENTRY tessEnd() {
    ShapeState& s = shapeState();
    const GLsizei count = static_cast<GLsizei>(s.primitiveVertices.size() / 3);
    if (count > 0) drawVertexArray(s.primitiveType, s.primitiveVertices.data(), count);
}

// Where edges cross the tessellator needs a vertex of its own; only the
// position matters here, so the neighbours' weights are not used.
void GLAPIENTRY tessCombine(GLdouble coords[3], void* /*neighbours*/[4], GLfloat /*weights*/[4], void** outData) {
    std::deque<ShapeVertex>& created = shapeState().created;
    created.push_back(ShapeVertex{{coords[0], coords[1], coords[2]}});
    *outData = &created.back();
}

// GLU takes a shortcut for a single contour whose turns all go the same
// way: it draws it as one fan without applying the winding rule, so a path
// that runs around the same region twice would come out filled. An edge-flag
// callback switches that shortcut off (GLU then always builds its mesh and
// hands over independent triangles); the flags themselves are not needed.
void GLAPIENTRY tessEdgeFlag(GLboolean /*boundaryEdge*/) {}

void GLAPIENTRY tessError(GLenum errorCode) {
    const GLubyte* text = gluErrorString(errorCode);
    logMessage(LOG_ERROR, "tessError: %s", text ? reinterpret_cast<const char*>(text) : "");
}

// Ends the tessellator's polygon without handing it a contour (so nothing
// is drawn and GLU has nothing to complain about), then deletes it.
void releaseTessellator(ShapeState& s) {
    if (s.tess) {
        if (s.polygonOpen) gluTessEndPolygon(s.tess);
        s.polygonOpen = false;
        gluDeleteTess(s.tess);
        s.tess = nullptr;
    }
    s.vertices.clear();
    s.created.clear();
    s.primitiveVertices.clear();
}

}  // namespace

void scaleBy(float x, float y, float z) { glScalef(x, y, z); }

void translateBy(float x, float y, float z) { glTranslatef(x, y, z); }

void pushMatrix() { glPushMatrix(); }

void popMatrix() { glPopMatrix(); }

void fillShapes() { shapeState().filling = true; }

void outlineShapes() { shapeState().filling = false; }

bool isFillingShapes() { return shapeState().filling; }

void setColorHex(int hexColor) {
    const float r = static_cast<float>((hexColor >> 16) & 0xFF) / 255.0f;
    const float g = static_cast<float>((hexColor >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>(hexColor & 0xFF) / 255.0f;
    glColor4f(r, g, b, 1.0f);
}

void rectShape(float x, float y, float width, float height) {
    const GLfloat corners[12] = {
        x, y, 0.0f, x + width, y, 0.0f, x + width, y + height, 0.0f, x, y + height, 0.0f,
    };
    drawVertexArray(shapeState().filling ? GL_TRIANGLE_FAN : GL_LINE_LOOP, corners, 4);
}

void lineSegment(float x1, float y1, float x2, float y2) {
    const GLfloat ends[6] = {x1, y1, 0.0f, x2, y2, 0.0f};
    drawVertexArray(GL_LINES, ends, 2);
}

void strokeWidth(float width) { glLineWidth(width); }

void shapeBegin() {
    ShapeState& s = shapeState();
    releaseTessellator(s);  // an unfinished shape is dropped undrawn

    s.tess = gluNewTess();
    if (!s.tess) {
        logMessage(LOG_ERROR, "tessError: %s", "could not create a tessellator");
        return;
    }
    gluTessProperty(s.tess, GLU_TESS_WINDING_RULE, s.windingRule);
    gluTessProperty(s.tess, GLU_TESS_BOUNDARY_ONLY, s.filling ? GL_FALSE : GL_TRUE);
    gluTessProperty(s.tess, GLU_TESS_TOLERANCE, 0.0);
    gluTessNormal(s.tess, 0.0, 0.0, 1.0);

    gluTessCallback(s.tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(tessBegin));
    gluTessCallback(s.tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(tessVertex));
    gluTessCallback(s.tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(tessEnd));
    gluTessCallback(s.tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(tessCombine));
    gluTessCallback(s.tess, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(tessError));
    gluTessCallback(s.tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<_GLUfuncptr>(tessEdgeFlag));

    gluTessBeginPolygon(s.tess, nullptr);
    s.polygonOpen = true;
}

void shapeVertex(float x, float y) { shapeState().vertices.push_back(ShapeVertex{{x, y, 0.0}}); }

void shapeEnd(bool closed) {
    ShapeState& s = shapeState();
    if (!s.tess) {  // no shapeBegin, or the tessellator could not be made
        releaseTessellator(s);
        return;
    }

    if (closed && !s.vertices.empty()) s.vertices.push_back(s.vertices.front());

    if (!s.filling && s.windingRule == GLU_TESS_WINDING_ODD) {
        // An outline under the odd rule is just the path itself.
        std::vector<GLfloat>& xyz = s.primitiveVertices;
        xyz.clear();
        xyz.reserve(s.vertices.size() * 3);
        for (const ShapeVertex& v : s.vertices) {
            xyz.push_back(static_cast<GLfloat>(v.coords[0]));
            xyz.push_back(static_cast<GLfloat>(v.coords[1]));
            xyz.push_back(static_cast<GLfloat>(v.coords[2]));
        }
        if (!xyz.empty()) drawVertexArray(GL_LINE_STRIP, xyz.data(), static_cast<GLsizei>(xyz.size() / 3));
    } else {
        gluTessBeginContour(s.tess);
        for (ShapeVertex& v : s.vertices) gluTessVertex(s.tess, v.coords, &v);
        gluTessEndContour(s.tess);
    }

    gluTessEndPolygon(s.tess);
    s.polygonOpen = false;
    releaseTessellator(s);
}

}  // namespace camduel::platform
