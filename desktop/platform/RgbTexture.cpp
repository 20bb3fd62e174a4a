#include "platform/RgbTexture.h"

#include <vector>

#include <GL/gl.h>
#include <GL/glx.h>

namespace camduel::platform {

namespace {

// Binds `name` and unpack alignment 1 for the lifetime of the guard, then puts
// back the binding and alignment the caller had.
class UnpackBinding {
public:
    explicit UnpackBinding(GLuint name) {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousName);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
        glBindTexture(GL_TEXTURE_2D, name);
        // Rows of an odd width are not 4-byte aligned.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~UnpackBinding() {
        glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousName));
    }
    UnpackBinding(const UnpackBinding&) = delete;
    UnpackBinding& operator=(const UnpackBinding&) = delete;

private:
    GLint previousName = 0;
    GLint previousAlignment = 4;
};

}  // namespace

RgbTexture::~RgbTexture() { release(); }

bool RgbTexture::contextCurrent() { return glXGetCurrentContext() != nullptr; }

bool RgbTexture::create(int w, int h, Sampling sampling) {
    release();
    GLuint created = 0;
    glGenTextures(1, &created);
    if (created == 0) return false;
    name = created;
    width = w;
    height = h;
    UnpackBinding binding(name);
    // No mipmaps are made, so the default mipmapping filter would leave the
    // texture incomplete.
    const GLint filter = sampling == Sampling::Sharp ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Drawn edges sample the edge pixels, never the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const std::vector<unsigned char> cleared(static_cast<size_t>(w) * h * 3, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, cleared.data());
    return true;
}

void RgbTexture::upload(const unsigned char* rgb) {
    if (name == 0) return;
    UnpackBinding binding(name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

void RgbTexture::draw(float x, float y, float w, float h) const {
    if (name == 0) return;
    GLint previous = 0, envMode = GL_MODULATE;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    const GLboolean texturing = glIsEnabled(GL_TEXTURE_2D);

    glBindTexture(GL_TEXTURE_2D, name);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Texture row 0 is the image's top row, drawn at y.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x, y);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x + w, y);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x + w, y + h);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x, y + h);
    glEnd();

    if (!texturing) glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

void RgbTexture::release() {
    // A texture can only be deleted in a context; without one the name is
    // dropped with its context.
    if (name != 0 && contextCurrent()) {
        const GLuint held = name;
        glDeleteTextures(1, &held);
    }
    name = 0;
    width = 0;
    height = 0;
}

}  // namespace camduel::platform
