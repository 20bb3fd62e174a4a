// Where the app's picture goes in a window of another size, and how mouse
// positions come back into the picture's pixels.

#include <gtest/gtest.h>

#include "framework/PictureFit.h"

using namespace camduel::framework;

namespace {

TEST(PictureFit, ThePictureFillsTheLargestCentredAreaOfItsProportions) {
    struct Case {
        const char* name;
        int windowWidth, windowHeight;
        PictureArea expected;
    };
    // The tighter of the two window ratios sets the scale. For 1280x800, 800 / 768 x 1024 =
    // 1066.67 rounds to 1067, and the 213 spare columns split into 106 left and 107 right. A
    // height of 0 is taken as 1: the width becomes 1.33, rounded to 1, and x is 1023 / 2 = 511.
    const Case cases[] = {
        {"the picture's own size: pixel for pixel", 1024, 768, {0, 0, 1024, 768}},
        {"same proportions, larger", 1600, 1200, {0, 0, 1600, 1200}},
        {"same proportions, smaller", 512, 384, {0, 0, 512, 384}},
        {"wider: bars left and right", 1280, 800, {106, 0, 1067, 800}},
        {"odd spare room: the extra pixel to the right", 1281, 800, {107, 0, 1067, 800}},
        {"taller (a 1280x1024 screen): bars above and below", 1280, 1024, {0, 32, 1280, 960}},
        {"no height counts as one pixel", 1024, 0, {511, 0, 1, 1}},
        {"no width counts as one pixel", 0, 768, {0, 383, 1, 1}},
    };
    for (const Case& c : cases) {
        const PictureArea area = fitPicture(1024, 768, c.windowWidth, c.windowHeight);
        EXPECT_EQ(area.x, c.expected.x) << c.name;
        EXPECT_EQ(area.y, c.expected.y) << c.name;
        EXPECT_EQ(area.width, c.expected.width) << c.name;
        EXPECT_EQ(area.height, c.expected.height) << c.name;
    }
}

// With a picture size of 0 there are no proportions to keep, so both functions must treat it as a
// case of its own: the area is the whole window and positions come back unchanged.
TEST(PictureFit, WithoutAPictureSizeTheWindowIsThePicture) {
    const PictureArea area = fitPicture(0, 0, 640, 480);
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(area.width, 640);
    EXPECT_EQ(area.height, 480);
    const PicturePoint p = windowToPicture(area, 0, 0, 17, 401);
    EXPECT_EQ(p.x, 17);
    EXPECT_EQ(p.y, 401);
}

TEST(PictureFit, WindowPixelsMapToThePicturePixelUnderTheirCentre) {
    struct Case {
        const char* name;
        int windowWidth, windowHeight;
        int windowX, windowY;
        PicturePoint expected;
    };
    // Half a pixel is added before scaling and the result is rounded down, also below zero. At
    // 1280x800, column 105 gives (105 - 106 + 0.5) x 1024 / 1067 = -0.48, so -1; rounding towards
    // zero would put the bar's last column inside the picture. Positions in the bars are not
    // clamped, so a caller can tell them from the picture's edge.
    const Case cases[] = {
        {"own size: top-left", 1024, 768, 0, 0, {0, 0}},
        {"own size: bottom-right", 1024, 768, 1023, 767, {1023, 767}},
        {"own size: inside", 1024, 768, 517, 300, {517, 300}},
        {"own size: outside the window stays outside", 1024, 768, -3, 770, {-3, 770}},
        {"1600x1200: top-left", 1600, 1200, 0, 0, {0, 0}},
        {"1600x1200: bottom-right", 1600, 1200, 1599, 1199, {1023, 767}},
        {"1600x1200: 808.5 x 0.64 = 517.44", 1600, 1200, 808, 468, {517, 299}},
        {"1280x800: first picture column", 1280, 800, 106, 0, {0, 0}},
        {"1280x800: last picture column and row", 1280, 800, 1172, 799, {1023, 767}},
        {"1280x800: left bar is left of the picture", 1280, 800, 105, 400, {-1, 384}},
        {"1280x800: far in the left bar", 1280, 800, 0, 400, {-102, 384}},
        {"1280x800: right bar is right of the picture", 1280, 800, 1173, 400, {1024, 384}},
        {"1280x1024: top bar is above the picture", 1280, 1024, 640, 10, {512, -18}},
        {"1280x1024: bottom bar is below the picture", 1280, 1024, 640, 992, {512, 768}},
        {"512x384: every other picture pixel", 512, 384, 511, 1, {1023, 3}},
    };
    for (const Case& c : cases) {
        // The area comes from fitPicture itself, so the rows check that the two functions agree on
        // rounding, for instance that window column 1172 is still picture column 1023.
        const PictureArea area = fitPicture(1024, 768, c.windowWidth, c.windowHeight);
        const PicturePoint p = windowToPicture(area, 1024, 768, c.windowX, c.windowY);
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
    }
}

}  // namespace
