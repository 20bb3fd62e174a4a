#pragma once

// The eyedropper's clicks on the calibration fixture picture, in order, with
// what each writes and the offsets after it: one table for the core game's
// test and for the desktop window's, so both hold the same behaviour. The
// picture: backdrop (90, 140, 90), a red box at (30, 50) 90x60, a small red
// square at (150, 30), a blue box at (200, 100) 80x70 and a patch no rule
// passes, (60, 110, 12), at (200, 20) 20x20.

#include <cmath>

namespace camduel::fixtures {

// What printing all twelve offsets writes while every one is 0 (print and
// reset write it so).
inline const char* const allOffsetsZeroLines =
    "redAdj[0]: 0\tbluAdj[0]: 0\nredAdj[1]: 0\tbluAdj[1]: 0\nredAdj[2]: 0\tbluAdj[2]: 0\n"
    "redAdj[3]: 0\tbluAdj[3]: 0\nredAdj[4]: 0\tbluAdj[4]: 0\nredAdj[5]: 0\tbluAdj[5]: 0\n";

// Window pixel at the centre of camera pixel c (3.2 window pixels each).
inline int windowPixelAt(int c) { return static_cast<int>(std::floor((c + 0.5f) * 3.2f)); }

struct EyedropperClick {
    const char* name;
    int windowX, windowY;
    int button;  // GLUT's numbers: 0 left, 1 middle, 2 right
    const char* console;
    float red[6], blue[6];  // offsets afterwards
};

// The first click comes before the view has shown a picture; the view is
// drawn after it, so every later click picks from the frame.
inline const EyedropperClick (&eyedropperClicks())[8] {
    const auto win = windowPixelAt;
    static const EyedropperClick clicks[8] = {
        {"click before the view has a picture", win(210), win(30), 0, "", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"left click on the patch",
         win(210),
         win(30),
         0,
         "redAdj[1]: 10\nredAdj[2]: 5\nredAdj[3]: -15\n",
         {0, 10, 5, -15, 0, 0},
         {0, 0, 0, 0, 0, 0}},
        {"the patch passes now", win(205), win(25), 0, "", {0, 10, 5, -15, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"right click on the blue box", win(240), win(130), 2, "", {0, 10, 5, -15, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"middle click on the backdrop", win(10), win(10), 1, "", {0, 10, 5, -15, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"right of the camera area", 1030, 10, 2, "", {0, 10, 5, -15, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"above the camera area", 10, -3, 2, "", {0, 10, 5, -15, 0, 0}, {0, 0, 0, 0, 0, 0}},
        // The square around (278, 168) holds the blue box's corner and the
        // backdrop: the blue rule must take in (90, 140, 90) too.
        {"right click on the blue box's corner",
         win(279),
         win(169),
         2,
         "bluAdj[0]: 50\nbluAdj[1]: 10\n",
         {0, 10, 5, -15, 0, 0},
         {50, 10, 0, 0, 0, 0}},
    };
    return clicks;
}

// Clicks beside the panel, which lies along the bottom, then moves to the top
// while the pointer is in the lower half (and back): a click picks only rows
// on show in the scene as last built. The picture: backdrop, the patch at
// (100, 225) 40x15 and at (200, 46) 40x15, a green box at (100, 0) 40x20 and
// a yellow-green strip at (200, 40) 40x6.
struct ClickBesideThePanel {
    const char* name;
    int cameraX, cameraY;  // the pointer moves here, then clicks
    int button;            // GLUT's numbers: 0 left, 2 right
    bool displayBefore;    // a display pass between the move and the click
    const char* console;
};

inline const ClickBesideThePanel (&clicksBesideThePanel())[6] {
    static const ClickBesideThePanel clicks[6] = {
        {"on the bottom patch before the panel has moved away", 110, 230, 0, false, ""},
        {"on the bottom patch after the panel moved to the top", 110, 230, 0, true,
         "redAdj[1]: 10\nredAdj[2]: 5\nredAdj[3]: -15\n"},
        {"on the top patch before the panel has moved away", 120, 10, 2, false, ""},
        {"row 45, partly under the panel along the top", 220, 45, 2, false, ""},
        // The square around (220, 46) spans rows 44..48: only 46..48 are on show.
        {"row 46, just below the panel along the top", 220, 46, 2, false, "bluAdj[0]: 20\nbluAdj[5]: -45\n"},
        {"on the top patch after the panel moved to the bottom", 120, 10, 2, true, "bluAdj[1]: 50\n"},
    };
    return clicks;
}

}  // namespace camduel::fixtures
