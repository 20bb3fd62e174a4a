// The game's picture as data: blobs as filled silhouettes in each player's
// colour, then each player's aim and shot segments, all in camera pixels
// magnified so that the 320x240 camera area fills the 1024x768 window, and
// in a match the scores at the top left; or,
// with the calibration view on, the camera picture with the masks marked,
// the outlines kept and set aside, the same segments and the text panel.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/DuelGame.h"

namespace camduel::core {

namespace {

constexpr double aimLength = 20.0;
constexpr double shotLength = 15.0;

void addOutlines(std::vector<SceneOutline>& out, const std::vector<Blob>& blobs, int colour, bool filled,
                 float lineWidth, bool onlyReadablePoints) {
    for (const Blob& blob : blobs) {
        SceneOutline o;
        o.points = blob.points.data();
        o.pointCount = onlyReadablePoints ? blob.readablePointCount() : blob.points.size();
        o.colour = colour;
        o.filled = filled;
        o.lineWidth = lineWidth;
        out.push_back(o);
    }
}

}  // namespace

const DuelScene& DuelGame::scene(const DisplayFacts& facts) {
    DuelScene& s = sceneData;
    s.backgroundColour = backgroundColour;
    s.cameraToWindow = scene::cameraToWindow;
    s.picture = nullptr;
    s.pictureWidth = s.pictureHeight = 0;
    s.pictureVersion = calibrationView_.pictureVersion();
    s.frontEndText = SceneTextPlace();
    s.cameraRects.clear();
    s.outlines.clear();
    s.segments.clear();
    s.windowRects.clear();
    s.texts.clear();
    if (calibrating_) {
        buildCalibrationScene(facts);
    } else {
        buildGameScene();
    }
    return s;
}

void DuelGame::buildGameScene() {
    DuelScene& s = sceneData;
    // Two panels the size of a camera frame to the right of the camera area;
    // they only show in a window wider than 1152 pixels.
    s.cameraRects.push_back(SceneRect{360, 20, 320, 240, sideAreaColour});
    s.cameraRects.push_back(SceneRect{360, 280, 320, 240, sideAreaColour});
    // Blue first, so red covers blue where they overlap. The hit flag
    // belongs to the player, so all of its blobs flash together.
    for (PlayerId id : {PlayerId::blue, PlayerId::red}) {
        const Player& p = player(id);
        addOutlines(s.outlines, p.blobs_, p.hit_ ? hitColour : p.traits().colour, true, 1.0f, true);
    }
    addAimMarks(red());
    addAimMarks(blue());
    addMatchLines();
}

void DuelGame::addMatchLines() {
    // Only in a match, and only in the game view: the calibration view's
    // panel takes the window's top or bottom rows.
    if (!match_.on) return;
    std::vector<std::string> lines;
    lines.push_back(std::string(red().traits().name) + " " + std::to_string(match_.score(PlayerId::red)) + " : " +
                    std::to_string(match_.score(PlayerId::blue)) + " " + blue().traits().name + "   first to " +
                    std::to_string(match_.hitsToWin));
    if (match_.decided()) {
        std::string won = std::string(winnerName(match_.winner)) + " wins";
        if (!panelWords_.rematchHint.empty()) won += "; " + panelWords_.rematchHint;
        lines.push_back(won);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        sceneData.texts.push_back(SceneText{lines[i], matchTextLeft,
                                            matchTextTop + static_cast<float>(i) * matchLineHeight, matchTextColour});
    }
}

void DuelGame::addAimMarks(const Player& player) {
    const Point& aim = player.aim_;
    const Point& shot = player.shot_;
    if (isNoAim(aim)) return;
    // A segment 20 camera pixels long from the aim along its direction, one
    // window pixel wide; then one 15 long from the shot along its heading,
    // two wide. The offsets are floats before they are added.
    const float aimDx = static_cast<float>(aimLength * std::cos(static_cast<double>(aim.z)));
    const float aimDy = static_cast<float>(aimLength * std::sin(static_cast<double>(aim.z)));
    sceneData.segments.push_back(SceneSegment{aim.x, aim.y, aim.x + aimDx, aim.y + aimDy, aimColour, 1.0f});
    const float shotDx = static_cast<float>(shotLength * std::cos(static_cast<double>(shot.z)));
    const float shotDy = static_cast<float>(shotLength * std::sin(static_cast<double>(shot.z)));
    sceneData.segments.push_back(SceneSegment{shot.x, shot.y, shot.x + shotDx, shot.y + shotDy, shotColour, 2.0f});
}

void DuelGame::buildCalibrationScene(const DisplayFacts& facts) {
    DuelScene& s = sceneData;
    // The picture follows the frames the game segments: it is rebuilt on the
    // pass after a step that took a new frame, from that frame's masks.
    if (facts.frameIsNew && framesStepped_ > 0) {
        calibrationView_.showFrame(lastFrame_.data(), red().mask_.data(), blue().mask_.data());
    }
    if (calibrationView_.hasPicture()) {
        s.picture = calibrationView_.picture();
        s.pictureWidth = frameWidth;
        s.pictureHeight = frameHeight;
    }
    s.pictureVersion = calibrationView_.pictureVersion();
    // Dropped outlines thin and first, so a kept one crossing them stays whole.
    for (PlayerId id : {PlayerId::blue, PlayerId::red}) {
        const Player& p = player(id);
        addOutlines(s.outlines, p.dropped_, CalibrationView::droppedOutlineColor, false, 1.0f, false);
        addOutlines(s.outlines, p.blobs_, CalibrationView::keptOutlineColor, false, 2.0f, false);
    }
    addAimMarks(red());
    addAimMarks(blue());
    addPanel(facts);
}

void DuelGame::addPanel(const DisplayFacts& facts) {
    PanelInput panel;
    panel.redOffsets = red().offsets_.data();
    panel.blueOffsets = blue().offsets_.data();
    panel.words = &panelWords_;
    const int maskPixels[playerCount] = {calibrationView_.redMaskPixels(), calibrationView_.blueMaskPixels()};
    for (PlayerId id : playerIds) {
        const Player& p = player(id);
        PlayerStats& stats = id == PlayerId::red ? panel.red : panel.blue;
        stats = outlineStats(p.blobs_, p.dropped_, maskPixels[indexOf(id)]);
        stats.tooSmall = p.finder_.tooSmallCount;
        stats.tooLarge = p.finder_.tooLargeCount;
    }
    panel.camera = facts.camera;
    panel.displayPassesPerSecond = facts.displayPassesPerSecond;
    // The panel keeps clear of the pointer, so the pixel pointed at shows.
    const CalibrationView::PanelPlace place = CalibrationView::panelPlaceFor(hovering_, hoverWindowY);
    int x = 0, y = 0;
    if (hovering_ && calibrationView_.hasPicture() &&
        CalibrationView::cameraPixelAt(hoverWindowX, hoverWindowY, x, y) && CalibrationView::showsCameraRow(y, place)) {
        const unsigned char* p = &lastFrame_[static_cast<std::size_t>(3 * (frameWidth * y + x))];
        panel.hovering = true;
        panel.hoverX = x;
        panel.hoverY = y;
        panel.hoverR = p[0];
        panel.hoverG = p[1];
        panel.hoverB = p[2];
    }
    calibrationView_.showPanel(panelText(panel), place);

    // The panel across the window's width, in its place in the picture: one
    // column per player, then the lines across the window.
    DuelScene& s = sceneData;
    const PanelText& text = calibrationView_.shownText();
    const int top = CalibrationView::panelTopFor(place);
    s.windowRects.push_back(SceneRect{0.0f, static_cast<float>(top), static_cast<float>(scene::windowWidth),
                                      static_cast<float>(CalibrationView::panelHeight), CalibrationView::panelColor});
    auto column = [&](const std::vector<std::string>& lines, int x, int firstRow) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int row = firstRow + static_cast<int>(i);
            s.texts.push_back(SceneText{lines[i], static_cast<float>(x),
                                        static_cast<float>(top + CalibrationView::panelMargin +
                                                           row * CalibrationView::panelLineHeight),
                                        CalibrationView::textColor});
        }
    };
    column(text.red, CalibrationView::panelMargin, 0);
    column(text.blue, CalibrationView::blueColumnX, 0);
    const int commonRow = static_cast<int>(std::max(text.red.size(), text.blue.size()));
    column(text.common, CalibrationView::panelMargin, commonRow);
    // A front end's own lines go right-aligned from the camera line, whose
    // right half is free.
    s.frontEndText.shown = true;
    s.frontEndText.right = static_cast<float>(scene::windowWidth - CalibrationView::panelMargin);
    s.frontEndText.top =
        static_cast<float>(top + CalibrationView::panelMargin + commonRow * CalibrationView::panelLineHeight);
    s.frontEndText.lineHeight = static_cast<float>(CalibrationView::panelLineHeight);
    s.frontEndText.colour = CalibrationView::textColor;
}

}  // namespace camduel::core
