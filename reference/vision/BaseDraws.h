#pragma once

namespace camduel::vision {

// Interface for objects that can draw themselves at a position or into a
// rectangle, with an anchor. Anchor operations do nothing unless overridden.
class BaseDraws {
public:
    virtual ~BaseDraws() = default;
    virtual void draw(float x, float y) = 0;
    virtual void draw(float x, float y, float w, float h) = 0;
    virtual float getHeight() = 0;
    virtual float getWidth() = 0;
    virtual void setAnchorFraction(float xFraction, float yFraction) {
        (void)xFraction;
        (void)yFraction;
    }
    virtual void setAnchorOffset(float x, float y) {
        (void)x;
        (void)y;
    }
    virtual void clearAnchor() {}
};

}  // namespace camduel::vision
