#include "core/DuelGame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Calibration.h"
#include "core/ColourRule.h"
#include "core/NumberText.h"
#include "core/RuleSegmentation.h"

namespace camduel::core {

namespace {

constexpr double shotStepLength = 15.0;
constexpr double hitDistance = 30.0;

static_assert(2 + 2 * DuelGame::maxBlobs <= StepSounds::capacity,
              "a step starts two lasers and at most one explosion per blob");

bool isGameSized(const ConstMaskView& mask) {
    return mask.pixels != nullptr && mask.width == DuelGame::frameWidth && mask.height == DuelGame::frameHeight &&
           mask.rowStride >= DuelGame::frameWidth;
}

// The bits of two offsets differ (so -0 and 0 differ too, as they print
// differently).
bool sameOffsets(const Offsets& a, const Offsets& b) { return std::memcmp(a.data(), b.data(), sizeof(Offsets)) == 0; }

}  // namespace

DuelGame::DuelGame() : lastFrame_(3 * static_cast<std::size_t>(framePixels), 0) {}

StepSounds DuelGame::step(const RgbView& frame) {
    if (frame.pixels == nullptr || frame.width != frameWidth || frame.height != frameHeight ||
        frame.rowStride < 3 * frameWidth) {
        return StepSounds();
    }
    // The frame is kept for the calibration view's picture, read-out and
    // eyedropper.
    keepCameraFrame(frame);
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(frameWidth);
    segmentFrame(RgbView{lastFrame_.data(), frameWidth, frameHeight, static_cast<std::ptrdiff_t>(rowBytes)});
    return stepOwnMasks();
}

void DuelGame::keepCameraFrame(const RgbView& frame) {
    if (frame.pixels == nullptr || frame.width != frameWidth || frame.height != frameHeight ||
        frame.rowStride < 3 * frameWidth) {
        return;
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(frameWidth);
    for (int y = 0; y < frameHeight; ++y)
        std::memcpy(&lastFrame_[rowBytes * static_cast<std::size_t>(y)], frame.pixels + y * frame.rowStride, rowBytes);
}

StepSounds DuelGame::stepMasks(const ConstMaskView& redMask, const ConstMaskView& blueMask) {
    if (!isGameSized(redMask) || !isGameSized(blueMask)) return StepSounds();
    const ConstMaskView* given[playerCount] = {&redMask, &blueMask};
    for (PlayerId id : playerIds) {
        const ConstMaskView& from = *given[indexOf(id)];
        std::uint8_t* to = mutablePlayer(id).mask_.data();
        for (int y = 0; y < frameHeight; ++y) {
            const std::uint8_t* row = from.pixels + y * from.rowStride;
            for (int x = 0; x < frameWidth; ++x) *to++ = row[x] != 0 ? 255 : 0;
        }
    }
    return stepOwnMasks();
}

StepSounds DuelGame::stepOwnMasks() {
    StepSounds sounds;
    ++framesStepped_;
    // Blue is searched, aimed and advanced first; then the red shot is
    // tested against blue's blobs before the blue shot against red's.
    for (PlayerId id : {PlayerId::blue, PlayerId::red}) {
        Player& p = mutablePlayer(id);
        p.finder_.findBlobs(ConstMaskView{p.mask_.data(), frameWidth, frameHeight, frameWidth}, minBlobArea,
                            maxBlobArea, maxBlobs, /*findHoles=*/false, /*useApproximation=*/false);
    }
    // The outlines set aside are kept only while the view is on, so the game
    // does no extra work with it off.
    for (PlayerId id : {PlayerId::blue, PlayerId::red}) {
        Player& p = mutablePlayer(id);
        p.aim_ = findAim(p.finder_.blobs, p.blobs_, calibrating_ ? &p.dropped_ : nullptr, aimBuffers);
    }
    advanceShot(PlayerId::blue, sounds);
    advanceShot(PlayerId::red, sounds);
    testHits(PlayerId::red, sounds);
    testHits(PlayerId::blue, sounds);
    return sounds;
}

void DuelGame::segmentFrame(const RgbView& frame) {
    segmentInto(frame, mutablePlayer(PlayerId::red).mask_.data(), mutablePlayer(PlayerId::blue).mask_.data());
}

void DuelGame::segmentInto(const RgbView& frame, std::uint8_t* redMask, std::uint8_t* blueMask) const {
    // Each rule is a box, so its six strict comparisons on byte values come
    // down to one inclusive range per channel; one vectorised pass then
    // writes both masks, with the same verdicts as comparing every pixel in
    // the rules' order, for any offsets.
    using namespace rule_segmentation;
    const ChannelRanges red = rangesOf(this->red().rule());
    const ChannelRanges blue = rangesOf(this->blue().rule());
    if (frame.rowStride == 3 * frameWidth) {
        segment(frame.pixels, framePixels, red, blue, Outputs{redMask, blueMask, nullptr, nullptr});
        return;
    }
    for (int y = 0; y < frameHeight; ++y) {
        const std::size_t row = static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(y);
        segment(frame.pixels + y * frame.rowStride, frameWidth, red, blue,
                Outputs{redMask + row, blueMask + row, nullptr, nullptr});
    }
}

void DuelGame::advanceShot(PlayerId shooter, StepSounds& sounds) {
    Player& p = mutablePlayer(shooter);
    if (shotCountdown_ > 0) {
        --shotCountdown_;
        const double heading = p.shot_.z;
        p.shot_.x = p.shot_.x + static_cast<float>(shotStepLength * std::cos(heading));
        p.shot_.y = p.shot_.y + static_cast<float>(shotStepLength * std::sin(heading));
        return;
    }
    if (!isNoAim(p.aim_)) sounds.add(p.traits().laser);
    shotCountdown_ = shotSteps;
    p.shot_ = p.aim_;
    p.shotHasHit_ = false;
}

void DuelGame::testHits(PlayerId shooter, StepSounds& sounds) {
    const Point& shot = player(shooter).shot_;
    Player& opponent = mutablePlayer(opponentOf(shooter));
    // Every blob overwrites the flag, so it ends up telling whether the LAST
    // blob was hit, even when an earlier one was (its explosion still plays).
    // The flash follows that flag; with no blobs the flag keeps its value.
    bool anyHit = false;
    for (const Blob& blob : opponent.blobs_) {
        const double dx = std::fabs(static_cast<double>(blob.centroid.x) - static_cast<double>(shot.x));
        const double dy = std::fabs(static_cast<double>(blob.centroid.y) - static_cast<double>(shot.y));
        if (dx < hitDistance && dy < hitDistance) {
            sounds.add(Sound::explosion);
            opponent.hit_ = true;
            anyHit = true;
        } else {
            opponent.hit_ = false;
        }
    }
    if (anyHit) scoreHit(shooter);
}

void DuelGame::scoreHit(PlayerId shooter) {
    // A shot scores once: lingering near a blob, or reaching a second one,
    // explodes again but is the same shot. It is spent even when the match
    // does not count it (no match, or one already won).
    Player& p = mutablePlayer(shooter);
    if (p.shotHasHit_) return;
    p.shotHasHit_ = true;
    if (!match_.on || match_.decided()) return;
    int& score = match_.scores[static_cast<std::size_t>(indexOf(shooter))];
    ++score;
    if (score >= match_.hitsToWin) match_.winner = winnerFor(shooter);
}

bool DuelGame::startMatch(int hitsToWin) {
    if (hitsToWin < 1) return false;
    match_ = Match();
    match_.on = true;
    match_.hitsToWin = hitsToWin;
    return true;
}

InputResult DuelGame::rematch() {
    if (match_.on) startMatch(match_.hitsToWin);
    return InputResult();
}

std::string DuelGame::offsetLine(PlayerId id, int index) const {
    // The value as a standard output stream writes a float by default.
    const Player& p = player(id);
    return std::string(p.traits().offsetsName) + "[" + std::to_string(index) +
           "]: " + generalNumber(p.offsets_[static_cast<std::size_t>(index)]);
}

std::string DuelGame::offsetPairLine(int index) const {
    return offsetLine(PlayerId::red, index) + "\t" + offsetLine(PlayerId::blue, index);
}

DuelGame::OffsetsPair DuelGame::offsetsNow() const { return OffsetsPair{red().offsets_, blue().offsets_}; }

void DuelGame::remember(const OffsetsPair& before) {
    const OffsetsPair now = offsetsNow();
    if (sameOffsets(now.red, before.red) && sameOffsets(now.blue, before.blue)) return;
    offsetHistory.push_back(before);
}

InputResult DuelGame::adjustOffset(PlayerId id, int index, OffsetStep step) {
    InputResult result;
    if (index < 0 || index >= colour_rule::comparisonCount) return result;
    const OffsetsPair before = offsetsNow();
    mutablePlayer(id).offsets_[static_cast<std::size_t>(index)] += step == OffsetStep::raise ? offsetStep : -offsetStep;
    remember(before);
    result.consoleLines.push_back(offsetLine(id, index));
    return result;
}

InputResult DuelGame::resetOffsets() {
    if (!calibrating_) return InputResult();
    const OffsetsPair before = offsetsNow();
    for (Player& p : players) p.offsets_.fill(0.0f);
    remember(before);
    return printOffsets();
}

InputResult DuelGame::printOffsets() const {
    InputResult result;
    for (int i = 0; i < colour_rule::comparisonCount; ++i) result.consoleLines.push_back(offsetPairLine(i));
    return result;
}

InputResult DuelGame::undo() {
    InputResult result;
    if (offsetHistory.empty()) return result;
    const OffsetsPair now = offsetsNow();
    const OffsetsPair back = offsetHistory.back();
    offsetHistory.pop_back();
    mutablePlayer(PlayerId::red).offsets_ = back.red;
    mutablePlayer(PlayerId::blue).offsets_ = back.blue;
    for (int i = 0; i < colour_rule::comparisonCount; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const bool changed = std::memcmp(&now.red[k], &back.red[k], sizeof(float)) != 0 ||
                             std::memcmp(&now.blue[k], &back.blue[k], sizeof(float)) != 0;
        if (changed) result.consoleLines.push_back(offsetPairLine(i));
    }
    return result;
}

InputResult DuelGame::toggleCalibration() {
    calibrating_ = !calibrating_;
    if (calibrating_) {
        // Nothing from an earlier time on: wait for the next frame.
        calibrationView_.forgetFrame();
        for (Player& p : players) p.dropped_.clear();
    }
    return InputResult();
}

InputResult DuelGame::askCameraSettings() {
    InputResult result;
    result.openCameraSettings = true;
    return result;
}

void DuelGame::startWithOffsets(const Offsets& red, const Offsets& blue) {
    mutablePlayer(PlayerId::red).offsets_ = red;
    mutablePlayer(PlayerId::blue).offsets_ = blue;
    offsetHistory.clear();
}

void DuelGame::pointerMoved(int windowX, int windowY) {
    if (!calibrating_) return;
    hovering_ = true;
    hoverWindowX = windowX;
    hoverWindowY = windowY;
}

// The pointer left the window: nothing is pointed at any more.
void DuelGame::pointerExited() { hovering_ = false; }

// The eyedropper widens the player's rule just enough to pass the pixels
// around the point, and writes each moved offset as its adjust action would.
InputResult DuelGame::pickColour(PlayerId id, int windowX, int windowY) {
    InputResult result;
    if (!calibrating_ || !calibrationView_.pickAround(lastFrame_.data(), windowX, windowY, picked)) return result;
    Player& p = mutablePlayer(id);
    const calibration::Widening w =
        calibration::widenToPass(p.traits().ruleBase, p.offsets_.data(), picked.data(), picked.size() / 3);
    const OffsetsPair before = offsetsNow();
    for (int k = 0; k < calibration::comparisonCount; ++k) {
        if (!w.changed[k]) continue;
        p.offsets_[static_cast<std::size_t>(k)] = w.offsets[k];
        result.consoleLines.push_back(offsetLine(id, k));
    }
    remember(before);
    return result;
}

}  // namespace camduel::core
