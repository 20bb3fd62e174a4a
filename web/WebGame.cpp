/*
 * Carries frames from the page into the game and the results back out. The page asks for a buffer,
 * fills it and has it resampled into the one small frame, which is then either stepped or just
 * kept for calibration. Steps leave their sounds behind for the JSON line, and a flag in the
 * display facts tells the next scene whether the frame is new.
 */
#include "web/WebGame.h"

#include <optional>

#include "core/DemoDuel.h"
#include "core/FrameJson.h"
#include "core/OffsetsText.h"

namespace camduel::web {

std::uint8_t* WebGame::deliveredPixels(int width, int height) {
    // Both sides are tested because two negative ones would give a positive product. On null the
    // earlier frame and its size stay in place.
    if (width < 1 || height < 1) return nullptr;
    deliveredWidth = width;
    deliveredHeight = height;
    // Four bytes per pixel: 640 x 480 needs 1,228,800. Growing may move the buffer, so the page
    // must use the pointer returned last.
    delivered.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return delivered.data();
}

bool WebGame::resampleDelivered() {
    // The size remembered from deliveredPixels describes the bytes, with rows of width * 4 and no
    // padding between them.
    const core::FrameView view{delivered.data(), deliveredWidth, deliveredHeight,
                               static_cast<std::ptrdiff_t>(deliveredWidth) * 4, core::PixelFormat::rgba};
    return resampler.resample(view, frame.data());
}

std::uint8_t* WebGame::deliveredBytes(int size) {
    if (size < 1) return nullptr;
    deliveredYuv.resize(static_cast<std::size_t>(size));
    return deliveredYuv.data();
}

bool WebGame::resampleDeliveredYuv(core::YuvLayout layout, int width, int height, bool fullRange,
                                   const core::YuvPlacement& placement) {
    // The buffer's length is exactly the size last asked for, and the planes are checked against
    // it. If they don't fit, the view is empty and the resampler isn't called.
    const std::optional<core::YuvFrameView> view =
        core::yuvViewInBuffer(deliveredYuv.data(), deliveredYuv.size(), layout, width, height, fullRange, placement);
    return view && resampler.resample(*view, frame.data());
}

void WebGame::drawDemoFrame(int k) { core::drawDemoFrame(k, frame.data()); }

const core::StepSounds& WebGame::step() {
    lastSounds = game_.step(frameView());
    // The next scene builds the calibration picture from this frame.
    facts.frameIsNew = true;
    return lastSounds;
}

const core::StepSounds& WebGame::stepMasks(const core::ConstMaskView& red, const core::ConstMaskView& blue) {
    // The new-frame flag is left alone here, since masks bring no camera picture; keepCameraFrame
    // sets it instead.
    lastSounds = game_.stepMasks(red, blue);
    return lastSounds;
}

void WebGame::keepCameraFrame() {
    game_.keepCameraFrame(frameView());
    facts.frameIsNew = true;
}

core::RgbView WebGame::frameView() const {
    constexpr int width = core::DuelGame::frameWidth;
    // The view borrows the frame's memory, with rows of 3 * 320 = 960 bytes, and sees whatever is
    // drawn or resampled there later.
    return core::RgbView{frame.data(), width, core::DuelGame::frameHeight, 3 * width};
}

std::string WebGame::frameJson(int frameNumber) const {
    std::vector<std::string> sounds;
    // These are the sounds of the latest step of either kind, so the line has to be asked for
    // before the next step replaces them.
    for (core::Sound sound : lastSounds) sounds.emplace_back(core::soundFileName(sound));
    return core::frameJson(frameNumber, game_, sounds);
}

void WebGame::setDisplayFacts(const std::string& device, int width, int height, double framesPerSecond,
                              double passesPerSecond) {
    // Values are only stored here and take effect when scene() next passes the facts to the game.
    facts.camera.device = device;
    facts.camera.width = width;
    facts.camera.height = height;
    facts.camera.framesPerSecond = framesPerSecond;
    facts.displayPassesPerSecond = passesPerSecond;
}

const core::DuelScene& WebGame::scene() {
    // The scene must be built before the flag is cleared, or the calibration view would miss the
    // new frame.
    const core::DuelScene& built = game_.scene(facts);
    // The frame counts as shown once a calibration view's picture was built
    // from it: a view opened after the last step (the frames ended, the
    // camera paused) still shows that step's frame and picks from it.
    if (game_.calibrating()) facts.frameIsNew = false;
    return built;
}

std::string WebGame::startWithOffsetsText(const std::string& text) {
    const core::ParsedOffsets parsed = core::parseOffsetsText(text);
    // Returning before the game is touched leaves the running game and its offsets as they were
    // when the text is wrong.
    if (!parsed.ok) return parsed.problem;
    core::Offsets red{}, blue{};
    for (std::size_t k = 0; k < red.size(); ++k) {
        red[k] = static_cast<float>(parsed.red[k]);
        blue[k] = static_cast<float>(parsed.blue[k]);
    }
    game_.startWithOffsets(red, blue);
    return std::string();
}

}  // namespace camduel::web
