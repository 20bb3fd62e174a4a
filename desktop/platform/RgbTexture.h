#pragma once

namespace camduel::platform {

// An OpenGL texture holding one RGB image.
//
// Provides: a 2D texture of a fixed size, smooth (linear) or sharp (nearest)
// when magnified, no mipmaps, created cleared to black, whose contents are
// replaced by whole RGB images, rows of any width; drawing it into a
// rectangle with the pixels' own colours. Creating, uploading and drawing
// leave the caller's texture binding, unpack alignment, texturing and texture
// environment as they were.
// Relies on: a current OpenGL context on the calling thread for create and
// upload (GLX to tell whether one is current).
// Limits on Linux: the texture is deleted only when its owner goes or is
// released while a context is current; without one its name is dropped and
// freed with its context. Whether that context is the one it was made in is
// the owner's business.

class RgbTexture {
public:
    RgbTexture() = default;
    ~RgbTexture();  // release()
    RgbTexture(const RgbTexture&) = delete;
    RgbTexture& operator=(const RgbTexture&) = delete;

    // True when the calling thread has a current GL context.
    [[nodiscard]] static bool contextCurrent();

    // How the texture looks magnified: smooth (linear), or every pixel a
    // sharp square (nearest), as a magnified camera frame should show.
    enum class Sampling { Smooth, Sharp };

    // Makes a width x height texture, all zero, releasing any held before.
    // Needs a current context; false when no name could be had.
    bool create(int width, int height, Sampling sampling = Sampling::Smooth);
    // Replaces the contents with width * height * 3 bytes, top row first.
    // Does nothing while no texture is held.
    void upload(const unsigned char* rgb);
    // Draws the whole texture into the rectangle, its top row at y. Does
    // nothing while no texture is held.
    void draw(float x, float y, float width, float height) const;
    // Deletes the texture when a context is current, and forgets it anyway.
    void release();

    unsigned int id() const { return name; }

private:
    unsigned int name = 0;
    int width = 0;
    int height = 0;
};

}  // namespace camduel::platform
