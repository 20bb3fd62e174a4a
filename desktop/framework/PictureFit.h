#pragma once

// Where the app's picture goes in a window of another size.
//
// The app draws a picture of a fixed size, the one its window was opened at,
// and sees mouse positions in that picture's pixels whatever the window's size.
// The frame scales the picture to the largest size that fits the window with
// the same proportions, centred, with the background colour in the bars
// beside or above and below it. A window of the picture's own size shows it
// pixel for pixel.

namespace camduel::framework {

// A rectangle in window pixels, counted from the window's top-left corner.
struct PictureArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The area the picture fills in the window. Sizes below 1 count as 1; a
// picture size of 0 (no window opened yet) stands for the window's own size.
// When the spare room is odd, the extra pixel goes to the right or bottom bar.
[[nodiscard]] PictureArea fitPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);

// A window pixel's position in picture pixels: the picture pixel under the
// window pixel's centre (identity when the area is the picture's size, each
// window pixel its own picture pixel). Positions in the bars map outside
// 0..pictureWidth-1 or 0..pictureHeight-1 (negative on the left and top), so
// a drag that leaves the picture goes on being reported.
struct PicturePoint {
    int x = 0;
    int y = 0;
};
[[nodiscard]] PicturePoint windowToPicture(const PictureArea& area, int pictureWidth, int pictureHeight, int windowX,
                                           int windowY);

}  // namespace camduel::framework
