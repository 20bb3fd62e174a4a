#pragma once

// The page's game: one DuelGame with the buffers the page fills (a frame as
// the camera delivered it, as RGBA pixels or as its own YUV planes, and the
// 320x240 frame the next step processes), the resampling between them, the
// demo duel's frames and what the page knows about the camera and the
// display passes.
//
// Provides: WebGame.
// Relies on: the core alone (DuelGame, Resample, DemoDuel, FrameJson,
// OffsetsText).
// Limits: one page thread calls everything; buffers handed out stay where
// they are until the next call that resizes them. The RGBA and the YUV
// frames have a buffer each, so the page can use either way for any frame.

#include <cstdint>
#include <string>
#include <vector>

#include "core/DuelGame.h"
#include "core/Resample.h"

namespace camduel::web {

class WebGame {
public:
    static constexpr int frameBytes = core::DuelGame::framePixels * 3;

    // Room for a delivered frame of width x height RGBA pixels (as a canvas
    // gives them); null for an empty size.
    std::uint8_t* deliveredPixels(int width, int height);
    // The delivered frame resampled into the 320x240 frame as the desktop's
    // grabber does it; false when there is no frame to read.
    bool resampleDelivered();
    // Room for a delivered frame of `size` bytes in the camera's own YUV
    // layout, its planes wherever the browser put them; null for no bytes.
    std::uint8_t* deliveredBytes(int size);
    // That frame resampled into the 320x240 frame, its planes read at the
    // placement's byte offsets; false, and nothing written, when a plane's
    // rows would lie outside the delivered bytes (the placement comes from
    // the browser) or the frame cannot be read.
    bool resampleDeliveredYuv(core::YuvLayout layout, int width, int height, bool fullRange,
                              const core::YuvPlacement& placement);
    // The 320x240 RGB frame the next step processes (and the last one stepped).
    std::uint8_t* framePixels() { return frame.data(); }
    // The demo duel's frame k into the 320x240 frame.
    void drawDemoFrame(int k);

    // One step on the 320x240 frame; the sounds it started, in order.
    const core::StepSounds& step();
    // One step from two masks made anywhere (a networked duel); the sounds
    // it started, in order.
    const core::StepSounds& stepMasks(const core::ConstMaskView& red, const core::ConstMaskView& blue);
    // The sounds the last step started, in order.
    [[nodiscard]] const core::StepSounds& lastStepSounds() const { return lastSounds; }
    // Keeps the 320x240 frame for the calibration view without stepping it.
    void keepCameraFrame();
    // The 320x240 frame as the game reads it.
    [[nodiscard]] core::RgbView frameView() const;

    // The replay tool's JSON line for the last step, numbered `frameNumber`.
    [[nodiscard]] std::string frameJson(int frameNumber) const;

    // What the calibration panel says about the camera and the display.
    void setDisplayFacts(const std::string& device, int width, int height, double framesPerSecond,
                         double passesPerSecond);
    // The scene to draw now.
    const core::DuelScene& scene();

    // Start-up offsets from "R0,...,R5:B0,...,B5"; "" when they were taken,
    // else what is wrong, worded to follow the option's name.
    std::string startWithOffsetsText(const std::string& text);

    core::DuelGame& game() { return game_; }

private:
    core::DuelGame game_;
    core::Resampler resampler{core::DuelGame::frameWidth, core::DuelGame::frameHeight};
    std::vector<std::uint8_t> delivered;
    int deliveredWidth = 0;
    int deliveredHeight = 0;
    std::vector<std::uint8_t> deliveredYuv;
    std::vector<std::uint8_t> frame = std::vector<std::uint8_t>(frameBytes, 0);
    core::StepSounds lastSounds;
    core::DisplayFacts facts;
};

}  // namespace camduel::web
