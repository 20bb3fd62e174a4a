#pragma once

// The two ways into a game step side by side: one game stepped with
// step(frame), one with segmentInto(frame) and stepMasks of packed masks,
// and one with stepMasks of the same masks in rows wider than 320 bytes
// holding other non-zero bytes than 255 (and junk past each row). All three
// must give the same frameJson line byte for byte and the same state after
// every frame: blobs and their points, the finders' records, outlines set
// aside, aims, shots, hits, countdown and masks, bit for bit.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/DuelGame.h"
#include "core/FrameJson.h"

namespace camduel::fixtures {

using namespace camduel::core;

inline std::vector<std::string> soundNamesOf(const StepSounds& sounds) {
    std::vector<std::string> names;
    for (Sound s : sounds) names.push_back(soundFileName(s));
    return names;
}

inline bool sameBits(const Point& a, const Point& b) { return std::memcmp(&a, &b, sizeof(Point)) == 0; }

// Where two blob lists differ, or "" when they hold the same bits.
inline std::string blobDifference(const std::vector<Blob>& a, const std::vector<Blob>& b) {
    if (a.size() != b.size()) return "blob counts " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const Blob &x = a[i], &y = b[i];
        const bool same = std::memcmp(&x.area, &y.area, sizeof(float)) == 0 &&
                          std::memcmp(&x.perimeter, &y.perimeter, sizeof(float)) == 0 &&
                          std::memcmp(&x.boundingRect, &y.boundingRect, sizeof(Rectangle)) == 0 &&
                          sameBits(x.centroid, y.centroid) && x.isHole == y.isHole && x.pointCount == y.pointCount &&
                          x.points.size() == y.points.size() &&
                          std::memcmp(x.points.data(), y.points.data(), x.points.size() * sizeof(Point)) == 0;
        if (!same) return "blob " + std::to_string(i);
    }
    return "";
}

// Where two games' states after a step differ, or "" when they agree.
inline std::string stateDifference(const DuelGame& a, const DuelGame& b) {
    for (PlayerId id : playerIds) {
        const Player &x = a.player(id), &y = b.player(id);
        const std::string who = std::string(x.traits().name) + ": ";
        std::string d = blobDifference(x.blobs(), y.blobs());
        if (!d.empty()) return who + "kept " + d;
        d = blobDifference(x.finder().blobs, y.finder().blobs);
        if (!d.empty()) return who + "found " + d;
        d = blobDifference(x.dropped(), y.dropped());
        if (!d.empty()) return who + "dropped " + d;
        if (x.finder().tooSmallCount != y.finder().tooSmallCount ||
            x.finder().tooLargeCount != y.finder().tooLargeCount || x.finder().blobCount != y.finder().blobCount)
            return who + "finder counts";
        if (!sameBits(x.aim(), y.aim())) return who + "aim";
        if (!sameBits(x.shot(), y.shot())) return who + "shot";
        if (x.hit() != y.hit()) return who + "hit";
        if (x.mask() != y.mask()) return who + "mask";
        if (std::memcmp(x.offsets().data(), y.offsets().data(), sizeof(Offsets)) != 0) return who + "offsets";
    }
    if (a.shotCountdown() != b.shotCountdown()) return "countdown";
    if (a.framesStepped() != b.framesStepped()) return "frames stepped";
    if (a.calibrating() != b.calibrating()) return "calibrating";
    return "";
}

class StepTwins {
public:
    static constexpr int width = DuelGame::frameWidth;
    static constexpr int height = DuelGame::frameHeight;

    StepTwins(bool calibrating, const Offsets& red = Offsets{}, const Offsets& blue = Offsets{}) {
        for (DuelGame* game : {&byFrame, &byMasks, &byOddMasks}) {
            game->startWithOffsets(red, blue);
            if (calibrating) game->toggleCalibration();
        }
    }

    // One 320x240 frame by all three routes; failures name `where`. Returns
    // the frame game's line.
    std::string step(const RgbView& frame, int index, const std::string& where) {
        byMasks.segmentInto(frame, red.data(), blue.data());
        size_t neither0Nor255 = 0;
        for (size_t i = 0; i < red.size(); ++i)
            neither0Nor255 += (red[i] != 0 && red[i] != 255) + (blue[i] != 0 && blue[i] != 255);
        EXPECT_EQ(neither0Nor255, 0u) << where << ": segmentInto writes 0 or 255";
        return stepWithMasks(frame, red.data(), blue.data(), 320, index, where);
    }

    // The frame to byFrame; masks of the caller's (any stride, any non-zero
    // byte) to the others, which must be that frame's masks under the
    // rules. Returns the frame game's line.
    std::string stepWithMasks(const RgbView& frame, const std::uint8_t* redMask, const std::uint8_t* blueMask,
                              std::ptrdiff_t stride, int index, const std::string& where) {
        const std::string line = frameJson(index, byFrame, soundNamesOf(byFrame.step(frame)));
        const std::string fromMasks =
            frameJson(index, byMasks,
                      soundNamesOf(byMasks.stepMasks(ConstMaskView{redMask, width, height, stride},
                                                     ConstMaskView{blueMask, width, height, stride})));
        // The same masks in wider rows, other non-zero values, junk between.
        const std::uint8_t* given[2] = {redMask, blueMask};
        std::vector<std::uint8_t>* odd[2] = {&oddRed, &oddBlue};
        const std::ptrdiff_t oddStride = oddStrides[index % 3];
        for (int m = 0; m < 2; ++m) {
            odd[m]->assign(static_cast<size_t>(oddStride * height), 0xA5);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t v = given[m][y * stride + x];
                    (*odd[m])[static_cast<size_t>(y * oddStride + x)] =
                        v == 0 ? 0 : static_cast<std::uint8_t>(1 + (x * 7 + y * 3 + index) % 255);
                }
            }
        }
        const std::string fromOddMasks =
            frameJson(index, byOddMasks,
                      soundNamesOf(byOddMasks.stepMasks(ConstMaskView{oddRed.data(), width, height, oddStride},
                                                        ConstMaskView{oddBlue.data(), width, height, oddStride})));
        EXPECT_EQ(fromMasks, line) << where;
        EXPECT_EQ(fromOddMasks, line) << where;
        const std::string masksDiffer = stateDifference(byFrame, byMasks);
        EXPECT_EQ(masksDiffer, "") << where << ": packed masks";
        const std::string oddDiffer = stateDifference(byFrame, byOddMasks);
        EXPECT_EQ(oddDiffer, "") << where << ": wide rows and other non-zero bytes";
        ++compared;
        return line;
    }

    // Offsets set on all three games, as start-up offsets.
    void startWithOffsets(const Offsets& redOffsets, const Offsets& blueOffsets) {
        for (DuelGame* game : {&byFrame, &byMasks, &byOddMasks}) game->startWithOffsets(redOffsets, blueOffsets);
    }

    DuelGame byFrame, byMasks, byOddMasks;
    int compared = 0;

private:
    static constexpr std::ptrdiff_t oddStrides[3] = {321, 384, 1000};
    std::vector<std::uint8_t> red = std::vector<std::uint8_t>(static_cast<size_t>(width * height));
    std::vector<std::uint8_t> blue = std::vector<std::uint8_t>(static_cast<size_t>(width * height));
    std::vector<std::uint8_t> oddRed, oddBlue;
};

}  // namespace camduel::fixtures
