#pragma once

// Plain picture types shared by the core's drawing: a pixel position, an RGB
// colour and a non-owning view of an 8-bit RGB picture.
//
// Provides: PixelPoint, Rgb, RgbImageView and its read-only twin RgbView.
// Relies on: the C++ standard library only.
// Limits: the view owns nothing; whoever makes it keeps the bytes alive.

#include <cstddef>

namespace camduel::core {

struct PixelPoint {
    int x = 0;
    int y = 0;
};

struct Rgb {
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
};

// Three bytes per pixel, R G B, top row first; rowStride is the distance in
// bytes from one row's first pixel to the next row's (at least 3 * width).
struct RgbImageView {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t rowStride = 0;
};

// The same layout, read only: a picture handed to the core, such as a camera
// frame.
struct RgbView {
    const unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t rowStride = 0;
};

}  // namespace camduel::core
