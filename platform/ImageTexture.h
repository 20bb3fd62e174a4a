#pragma once

// An RGB picture held in an OpenGL texture and drawn as one
// rectangle, every source pixel a sharp square (nearest sampling), so that a
// magnified camera frame still shows its single pixels.
//
// Provides: upload of width x height pixels (rows top first, tightly packed),
// drawing into a rectangle with the pixels' own colours.
// Relies on: a current OpenGL compatibility context on the calling thread
// for every call (the destructor included); GL 1.1 textures.
// Limits: one texture per object, reallocated when the size changes;
// texturing and the texture environment are set for the draw and put back as
// they were.

#include <cstddef>

namespace camduel::platform {

class ImageTexture {
public:
    ImageTexture() = default;
    ~ImageTexture();
    ImageTexture(const ImageTexture&) = delete;
    ImageTexture& operator=(const ImageTexture&) = delete;

    void upload(const unsigned char* pixels, int width, int height);
    bool isAllocated() const { return name != 0; }
    void draw(float x, float y, float width, float height) const;

private:
    unsigned int name = 0;
    int width = 0;
    int height = 0;
};

}  // namespace camduel::platform
