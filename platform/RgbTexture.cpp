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

bool RgbTexture::create(int w, int h) {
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const std::vector<unsigned char> cleared(static_cast<size_t>(w) * h * 3, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, cleared.data());
    return true;
}

void RgbTexture::upload(const unsigned char* rgb) {
    if (name == 0) return;
    UnpackBinding binding(name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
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
