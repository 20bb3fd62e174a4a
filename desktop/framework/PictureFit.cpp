#include "framework/PictureFit.h"

#include <algorithm>
#include <cstdint>

namespace camduel::framework {

namespace {

// a * b / c rounded to the nearest whole number (c > 0, a and b >= 0).
int scaleRounded(int a, int b, int c) { return static_cast<int>((static_cast<std::int64_t>(a) * b + c / 2) / c); }

// floor(a * b / c) for b, c > 0 and any sign of a.
int scaleFloor(int a, int b, int c) {
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    if (product % c != 0 && product < 0) --quotient;
    return static_cast<int>(quotient);
}

}  // namespace

PictureArea fitPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight) {
    windowWidth = std::max(windowWidth, 1);
    windowHeight = std::max(windowHeight, 1);
    PictureArea area;
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        area.width = windowWidth;
        area.height = windowHeight;
        return area;
    }
    // Compared in whole numbers, so a window of the picture's proportions
    // (any multiple of it) is filled exactly.
    const bool widthDecides = static_cast<std::int64_t>(windowWidth) * pictureHeight <=
                              static_cast<std::int64_t>(windowHeight) * pictureWidth;
    if (widthDecides) {
        area.width = windowWidth;
        area.height = std::clamp(scaleRounded(windowWidth, pictureHeight, pictureWidth), 1, windowHeight);
    } else {
        area.height = windowHeight;
        area.width = std::clamp(scaleRounded(windowHeight, pictureWidth, pictureHeight), 1, windowWidth);
    }
    area.x = (windowWidth - area.width) / 2;
    area.y = (windowHeight - area.height) / 2;
    return area;
}

PicturePoint windowToPicture(const PictureArea& area, int pictureWidth, int pictureHeight, int windowX, int windowY) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || area.width <= 0 || area.height <= 0) return {windowX, windowY};
    // (windowX - area.x + 1/2) * pictureWidth / area.width, in whole numbers.
    return {scaleFloor(2 * (windowX - area.x) + 1, pictureWidth, 2 * area.width),
            scaleFloor(2 * (windowY - area.y) + 1, pictureHeight, 2 * area.height)};
}

}  // namespace camduel::framework
