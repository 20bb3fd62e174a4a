/*
 * Keeps one picture in a texture and draws it as a textured quad, putting back the GL state it
 * changes. The first upload creates the texture name, and later ones reuse its storage while the
 * size stays the same. Until a valid upload has happened, draw does nothing.
 */
#include "platform/ImageTexture.h"

#include <GL/gl.h>

namespace camduel::platform {

ImageTexture::~ImageTexture() {
    if (name != 0) {
        const GLuint n = name;
        glDeleteTextures(1, &n);
    }
}

void ImageTexture::upload(const unsigned char* pixels, int w, int h) {
    if (pixels == nullptr || w <= 0 || h <= 0) return;
    GLint previous = 0, alignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows are packed: 3 pixels take 9 bytes, but at alignment 4 GL would step 12 and skew the
    // picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = GL_RGB;
    if (name == 0) {
        GLuint n = 0;
        glGenTextures(1, &n);
        name = n;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    // The stored size starts at 0 and w and h are positive here, so a new texture gets its storage
    // before glTexSubImage2D can be reached.
    if (w != width || h != height) {
        // The default minifying filter expects mipmaps; with only level 0 filled, the texture
        // would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
        width = w;
        height = h;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, format, GL_UNSIGNED_BYTE, pixels);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

void ImageTexture::draw(float x, float y, float w, float h) const {
    if (name == 0) return;
    GLint previous = 0, envMode = GL_MODULATE;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    const GLboolean texturing = glIsEnabled(GL_TEXTURE_2D);

    glBindTexture(GL_TEXTURE_2D, name);
    glEnable(GL_TEXTURE_2D);
    // Replacing ignores the current colour, which GL_MODULATE would multiply into the picture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Texture row 0 is the picture's top row, drawn at y.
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

}  // namespace camduel::platform
