#pragma once

// Provides: the plain value types every layer of the program shares, a point
// and a rectangle in pixels.
// Relies on: nothing.
// Limits: single precision throughout.

namespace camduel::core {

// A position in pixels with a third value; game code keeps an angle in
// radians in z (measured from +x towards +y).
struct Point {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Rectangle {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

}  // namespace camduel::core
